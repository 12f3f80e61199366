#include "engine/platform/LazyLibrary.h"

#include <dlfcn.h>

#include "engine/base/Log.h"

namespace engine {

void* LazyLibrary::symbol(const char* name, const void* standIn) {
    std::call_once(_once, [this] {
        // Already there when something else linked it; dlopen then hands back that copy.
        _handle = dlopen(_soname, RTLD_NOW | RTLD_LOCAL);
        if (!_handle) {
            _failure = dlerror();
            ELOG_ERROR("cannot load %s: %s", _soname, _failure.c_str());
        }
    });
    // Through the handle, so the library's own definition is found and not this process's
    // definition of the same name, which stands in for it. A process that also links the
    // library (a test does) has it in the global scope, where the lookup lands on the stand-in
    // first: its own definition is the next one.
    void* found = _handle ? dlsym(_handle, name) : nullptr;
    if (found && found == standIn) found = dlsym(RTLD_NEXT, name);
    return found;
}

}  // namespace engine
