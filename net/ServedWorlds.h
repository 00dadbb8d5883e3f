// ServedWorlds: what the world servers need of the host's world registry.
//
// The servers hold no world: they look a world up by id for every request
// and every datagram, so a world the host removed is simply gone for them.
#ifndef LM_NET_SERVEDWORLDS_H
#define LM_NET_SERVEDWORLDS_H

#include <cstdint>
#include <vector>

class VrmlField;
class VrmlScene;

class ServedWorlds {
public:
  // The world of that id, or null.
  virtual VrmlScene* findWorld(std::uint32_t id) const = 0;
  // Every world's id, ascending.
  virtual std::vector<std::uint32_t> worldIds() const = 0;
  // A field event a remote client sent, after it was delivered to the node,
  // for the world's recording.
  virtual void recordFieldEvent(VrmlScene& world, const char* nodeName, const char* fieldName,
                                const VrmlField& value) = 0;

protected:
  ~ServedWorlds() = default;
};

#endif  // LM_NET_SERVEDWORLDS_H
