// The fast encoder built once more without the AVX2 clone, under another
// name, so the tests also cover the code every x86-64 and other processor runs.
#define VORLENTA_NO_VECTOR_CLONES
#define EncodePlanes EncodePlanesPortable
#include "../../src/encode/plane_encoder.cpp"
