#include "content/Catalogue.h"

#include "engine/app/Engine.h"

namespace content {

bool Catalogue::hasTemplate(std::string_view name) const {
    return engine_.findTemplate(name) != nullptr;
}

}  // namespace content
