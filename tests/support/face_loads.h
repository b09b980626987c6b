#pragma once
// Counts the font faces this process opens: a program linking
// face_loads.cpp defines FreeType's two face constructors over the library's
// own, counts each call and passes it on, so the text layout's font engine
// is counted wherever it opens a face.

namespace testsupport {

// The faces opened so far in this process, from a file or from memory.
long FaceLoads();

// Whether the program's definitions are the ones the libraries call: a face
// opened past them would go uncounted.
bool FaceLoadsCounted();

}  // namespace testsupport
