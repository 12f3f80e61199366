/*
 * Keeps a global pointer to the most recently constructed Application, or null once that one is
 * destroyed.
 */
#include "engine/platform/Application.h"

#include "engine/base/Log.h"

namespace engine {
namespace {
Application* g_instance = nullptr;
}

Application::Application() {
    if (g_instance) ELOG_WARN("a second Application replaces the first");
    g_instance = this;
}

Application::~Application() {
    // A replaced instance that dies later must not clear its successor.
    if (g_instance == this) g_instance = nullptr;
}

Application* Application::getInstance() { return g_instance; }

}  // namespace engine
