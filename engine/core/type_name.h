/*
 * Turns a type's runtime name into readable text through the C++ ABI demangler, falling back to
 * the raw name on failure.
 */
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

namespace lumora::engine {

// The readable, namespace-qualified name of a type ("lumora::NativeBridge").
inline std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

template <class T>
std::string TypeName() {
  return DemangledName(typeid(T));
}

}  // namespace lumora::engine
