#include "engine/ui/Image.h"

namespace engine {

void Image::setFillAmount(float amount) {
    // Written so that NaN fails both tests and lands on 0.
    fill_ = amount >= 1 ? 1 : (amount > 0 ? amount : 0);
}

}  // namespace engine
