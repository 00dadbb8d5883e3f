// The primitives the renderer's make operations draw with: glBegin, glVertex
// and glEnd, except during a selection pass. Then the vertices of each
// primitive are gathered and drawn at its end from an array.
//
// Debian 12's Mesa keeps the data of every vertex a selection pass receives
// one at a time (some 24 bytes a vertex, never given back), and nothing for
// vertices it draws from an array or a kept list. Each frame after a camera
// move and each pick runs a selection pass, which draws the shapes that
// changed since their lists were made (and, in a world's first frame, all of
// them) vertex by vertex: a navigating user would see the process grow by
// those vertices every frame.
//
// A selection hit depends on the positions alone: normals, colours and
// texture coordinates still go to GL as they come, setting the current
// values. Used on the GL thread only, as all drawing is.
#ifndef LM_VIEWER_OPENGL_VIEWEROPENGLPRIMITIVES_H
#define LM_VIEWER_OPENGL_VIEWEROPENGLPRIMITIVES_H

#include <GL/gl.h>

#include <vector>

namespace prim {

struct Gathered {
  bool on = false;
  GLenum mode = GL_POINTS;
  std::vector<GLfloat> xyz;
};

inline Gathered gathered;

// At the start of an object: gathers when GL is selecting (a pass marked
// as picking may also draw to the frame, where colours count).
inline void beginObject() {
  GLint mode = GL_RENDER;
  glGetIntegerv(GL_RENDER_MODE, &mode);
  gathered.on = mode == GL_SELECT;
  gathered.xyz.clear();
  if (gathered.on) glEnableClientState(GL_VERTEX_ARRAY);
}

inline void endObject() {
  if (gathered.on) glDisableClientState(GL_VERTEX_ARRAY);
  gathered.on = false;
  gathered.xyz.clear();
}

inline void begin(GLenum mode) {
  if (!gathered.on) {
    glBegin(mode);
    return;
  }
  gathered.mode = mode;
  gathered.xyz.clear();
}

inline void end() {
  if (!gathered.on) {
    glEnd();
    return;
  }
  const GLsizei count = GLsizei(gathered.xyz.size() / 3);
  if (count > 0) {
    glVertexPointer(3, GL_FLOAT, 0, gathered.xyz.data());
    glDrawArrays(gathered.mode, 0, count);
  }
  gathered.xyz.clear();
}

// GL keeps vertex positions as floats, whatever call passed them.
inline void gather(GLdouble x, GLdouble y, GLdouble z) {
  gathered.xyz.insert(gathered.xyz.end(), {GLfloat(x), GLfloat(y), GLfloat(z)});
}

inline void vertex3f(GLfloat x, GLfloat y, GLfloat z) {
  if (gathered.on)
    gather(x, y, z);
  else
    glVertex3f(x, y, z);
}
inline void vertex3fv(const GLfloat* v) {
  if (gathered.on)
    gather(v[0], v[1], v[2]);
  else
    glVertex3fv(v);
}
inline void vertex3d(GLdouble x, GLdouble y, GLdouble z) {
  if (gathered.on)
    gather(x, y, z);
  else
    glVertex3d(x, y, z);
}
inline void vertex3dv(const GLdouble* v) {
  if (gathered.on)
    gather(v[0], v[1], v[2]);
  else
    glVertex3dv(v);
}

}  // namespace prim

#endif  // LM_VIEWER_OPENGL_VIEWEROPENGLPRIMITIVES_H
