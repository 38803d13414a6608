// Readable class names for logs and generated object names, without the namespace.
#pragma once

#include <string_view>

namespace engine {

namespace detail {
constexpr std::string_view stripNamespaces(std::string_view full) {
    size_t end = full.find('<');
    if (end == std::string_view::npos) end = full.size();
    size_t cut = full.rfind("::", end);
    return cut == std::string_view::npos ? full : full.substr(cut + 2);
}

template <class T>
constexpr std::string_view rawTypeName() {
    std::string_view f = __PRETTY_FUNCTION__;
    size_t start = f.find("T = ") + 4;
    size_t end = f.find_first_of(";]", start);
    return f.substr(start, end - start);
}
}  // namespace detail

// "TimeManager" for game::TimeManager; template arguments are kept: "Singleton<game::Foo>".
template <class T>
constexpr std::string_view typeNameOf() {
    return detail::stripNamespaces(detail::rawTypeName<T>());
}

}  // namespace engine
