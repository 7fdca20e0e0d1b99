// The one translation unit that compiles tinygltf. Files and images go through our own
// callbacks (see gltf_model_decoder.cpp), so none of its file or image code is built.
#include <fstream>  // its writer needs it, and it does not include it without its file system

#define TINYGLTF_IMPLEMENTATION
#include "platform/model/tiny_gltf_config.h"
