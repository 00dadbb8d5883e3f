// The module is the host-interface library linked whole (see CMakeLists.txt);
// a shared library target needs at least one source of its own, and this is it.
