#pragma once
// Java class names in the form the JNI takes them ("org/thisgame/app/AppActivity"): Java
// identifiers (ASCII letters, digits, '_' and '$', not starting with a digit) joined by '/'.
// Checked before a name reaches the JVM, which warns about or refuses anything else.
#include <string>
#include <string_view>

namespace engine {

bool isJniClassName(std::string_view name);
// "org.example.Main" -> "org/example/Main"; a name in JNI form comes back unchanged.
std::string toJniClassName(std::string_view name);

}  // namespace engine
