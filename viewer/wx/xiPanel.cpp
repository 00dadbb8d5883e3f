// A panel without buttons: every question is answered "not here, nothing
// changed". The panel file's reader and the buttons fill these in.
#include "viewer/wx/xiPanel.h"

bool xiPanel::load(const std::string&) { return false; }
bool xiPanel::hitTest(int, int) const { return false; }
bool xiPanel::press(int, int) { return false; }
bool xiPanel::release(int, int) { return false; }
bool xiPanel::hover(int, int, bool) { return false; }
bool xiPanel::repeat(double) { return false; }
void xiPanel::setLit(int, bool) {}

bool xiPanelList::press(int x, int y) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->press(x, y) || changed;
  return changed;
}

bool xiPanelList::release(int x, int y) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->release(x, y) || changed;
  return changed;
}

bool xiPanelList::hover(int x, int y, bool leaving) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->hover(x, y, leaving) || changed;
  return changed;
}

bool xiPanelList::repeat(double now) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->repeat(now) || changed;
  return changed;
}
