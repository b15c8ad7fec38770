#pragma once

// The web engine that lays documents out needs a QGuiApplication created with shared OpenGL
// contexts, and, without a display or as root, a few settings of its own. prepare() makes
// them; call it before the application object is created.
namespace ZTRenderingEnvironment {

enum class Workload {
    // Pages laid out side by side for as long as the program runs (the window, exports): each
    // page in a renderer process of its own, on every core.
    Pages,
    // One document, then the program ends: its page is laid out within this process, which
    // spares starting a renderer process (a third of a cold PDF's time), sheet for sheet the same.
    OneDocument,
};

void prepare(Workload workload = Workload::Pages);

} // namespace ZTRenderingEnvironment
