#include "face_loads.h"

#include <dlfcn.h>

#include <atomic>

// FreeType's handles, declared as the library declares them: the program
// needs none of its headers to count the calls.
extern "C" {
struct FT_LibraryRec_;
struct FT_FaceRec_;
int FT_New_Face(FT_LibraryRec_* library, const char* path, long index, FT_FaceRec_** face);
int FT_New_Memory_Face(FT_LibraryRec_* library, const unsigned char* data, long size, long index,
                       FT_FaceRec_** face);
}

namespace {

std::atomic<long>& Loads() {
    static std::atomic<long> loads{0};
    return loads;
}

// The library's own definition of `name`, found past this program.
template <typename Function>
Function* Next(Function*, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int FT_New_Face(FT_LibraryRec_* library, const char* path, long index,
                           FT_FaceRec_** face) {
    static auto* const next = Next(&FT_New_Face, "FT_New_Face");
    ++Loads();
    return next(library, path, index, face);
}

extern "C" int FT_New_Memory_Face(FT_LibraryRec_* library, const unsigned char* data, long size,
                                  long index, FT_FaceRec_** face) {
    static auto* const next = Next(&FT_New_Memory_Face, "FT_New_Memory_Face");
    ++Loads();
    return next(library, data, size, index, face);
}

namespace testsupport {

long FaceLoads() {
    return Loads().load();
}

bool FaceLoadsCounted() {
    return dlsym(RTLD_DEFAULT, "FT_New_Face") == reinterpret_cast<void*>(&FT_New_Face) &&
           dlsym(RTLD_DEFAULT, "FT_New_Memory_Face") ==
               reinterpret_cast<void*>(&FT_New_Memory_Face);
}

}  // namespace testsupport
