#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
UiRect toPixels(const Canvas& canvas, const UiRect& r) {
    const float s = canvas.scaleFactor();
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Color times(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

void UiDrawList::visit(const GameObject& o, const Canvas& canvas, float alpha) {
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        alpha *= std::clamp(rt->alpha, 0.0f, 1.0f);
        const UiRect rect = toPixels(canvas, rt->canvasRect());
        const float s = canvas.scaleFactor();
        if (const Image* image = o.getComponent<Image>(); image && image->enabled()) {
            UiDrawItem item;
            item.rect = rect;
            // A button tints the image it sits on by its state.
            const Button* button = o.getComponent<Button>();
            item.color = button ? times(image->color, button->tint()) : image->color;
            item.color.a *= alpha;
            item.rounding = image->cornerRadius * s;
            item.fill = image->fillAmount();
            item.fillMethod = image->fillMethod;
            items_.push_back(item);
        }
        if (const Text* text = o.getComponent<Text>();
            text && text->enabled() && !text->text.empty()) {
            UiDrawItem item;
            item.kind = UiDrawItem::Kind::Text;
            item.rect = rect;
            item.color = text->color;
            item.color.a *= alpha;
            item.text = text->text;
            item.fontSize = text->fontSize * s;
            item.align = text->align;
            items_.push_back(item);
        }
    }
    for (const GameObject* child : o.children()) {
        if (!child->getComponent<Canvas>()) visit(*child, canvas, alpha);
    }
}

void UiDrawList::build(Engine& engine) {
    items_.clear();
    if (engine.world().revision() != revision_) {
        revision_ = engine.world().revision();
        found_.clear();
        engine.findObjectsOfType(found_, true);
        canvases_.assign(found_.begin(), found_.end());
    }
    // Sorting orders may change from frame to frame; a handful of canvases sort in no time.
    sortBySortingOrder(canvases_, [](const Ref<Canvas>& c) { return c.get(); });
    const RenderWorld& world = engine.render();
    const UiVec screen{static_cast<float>(world.screenWidth),
                       static_cast<float>(world.screenHeight)};
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (!canvas) continue;
        canvas->setScreenSize(screen);
        if (canvas->isActiveAndEnabled()) visit(canvas->gameObject(), *canvas, 1);
    }
}

}  // namespace engine
