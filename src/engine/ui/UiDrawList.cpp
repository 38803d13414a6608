/*
 * Turns the canvases' object trees into a flat list of draw items, rebuilt on each call of build.
 * fitCanvases runs first, since the rectangles and the scale read later depend on the screen size.
 * The canvases are then sorted and visit walks each one depth first, handing images and labels to
 * addImage and addText, which append to items_. Position in that list is the drawing order: what
 * comes later lies on top.
 */
#include "engine/ui/UiDrawList.h"

#include <algorithm>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/render/RenderWorld.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/TextMetrics.h"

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

UiSprite UiDrawList::sprite(const std::string& name) {
    const UiSprite found = spriteNamed(name);
    if (found != UiSprite::None || name.empty()) return found;
    // The names already reported are kept, because this runs for each image on each build and
    // would otherwise fill the log.
    if (std::find(unknownSprites_.begin(), unknownSprites_.end(), name) == unknownSprites_.end()) {
        unknownSprites_.push_back(name);
        Log::warning("No sprite \"", name, "\": drawn as a plain rectangle");
    }
    return UiSprite::None;
}

void UiDrawList::addImage(const GameObject& o, const Image& image, const UiRect& rect, float scale,
                          float alpha) {
    UiDrawItem item;
    item.rect = rect;
    // A button tints the image it sits on by its state.
    const Button* button = o.getComponent<Button>();
    item.color = button ? times(image.color, button->tint()) : image.color;
    item.color.a *= alpha;
    item.rounding = image.cornerRadius * scale;
    item.fill = image.fillAmount();
    item.fillMethod = image.fillMethod;
    item.sprite = sprite(image.sprite);
    items_.push_back(item);
}

void UiDrawList::addText(const Text& text, const UiRect& rect, float scale, float alpha) {
    UiDrawItem item;
    item.kind = UiDrawItem::Kind::Text;
    item.rect = rect;
    item.color = text.color;
    item.color.a *= alpha;
    item.text = text.text;
    item.fontSize = text.fontSize * scale;
    // Font size and box are both in pixels by now, so the fitted size needs no further scaling.
    if (text.bestFit && metrics_)
        item.fontSize = metrics_->fittingSize(text.text, item.fontSize, {rect.width, rect.height});
    item.align = text.align;
    item.effect = text.effect;
    item.effectColor = text.effectColor;
    item.effectColor.a *= alpha;
    items_.push_back(item);
}

void UiDrawList::visit(const GameObject& o, const Canvas& canvas, float alpha) {
    if (!o.activeInHierarchy()) return;
    if (const RectTransform* rt = o.getComponent<RectTransform>()) {
        // Opacity multiplies down the tree: a widget at 0.5 inside a parent at 0.5 draws at 0.25.
        // An object without a RectTransform passes its parent's alpha on unchanged.
        alpha *= std::clamp(rt->alpha, 0.0f, 1.0f);
        const UiRect rect = toPixels(canvas, rt->canvasRect());
        const float s = canvas.scaleFactor();
        // The image goes in before the text, so a label on the same object shows over its
        // background.
        if (const Image* image = o.getComponent<Image>(); image && image->enabled())
            addImage(o, *image, rect, s, alpha);
        if (const Text* text = o.getComponent<Text>();
            text && text->enabled() && !text->text.empty())
            addText(*text, rect, s, alpha);
    }
    for (const GameObject* child : o.children()) {
        // A nested canvas has its own entry in canvases_ and starts from alpha 1 there; following
        // it here would draw it twice.
        if (!child->getComponent<Canvas>()) visit(*child, canvas, alpha);
    }
}

void UiDrawList::fitCanvases(Engine& engine) {
    // The search through the scene is repeated only when the revision has moved. In between, the
    // refs are kept, and one that yields null is skipped.
    if (engine.world().revision() != revision_) {
        revision_ = engine.world().revision();
        found_.clear();
        engine.findObjectsOfType(found_, true);
        canvases_.assign(found_.begin(), found_.end());
    }
    const RenderWorld& world = engine.render();
    const UiVec screen{static_cast<float>(world.screenWidth),
                       static_cast<float>(world.screenHeight)};
    for (const Ref<Canvas>& ref : canvases_) {
        if (Canvas* canvas = ref.get()) canvas->setScreenSize(screen);
    }
}

void UiDrawList::build(Engine& engine) {
    items_.clear();
    // Must be set before the visit, where addText measures best-fit labels with it.
    metrics_ = &engine.textMetrics();
    fitCanvases(engine);
    // Sorting orders may change from frame to frame; a handful of canvases sort in no time.
    sortBySortingOrder(canvases_, [](const Ref<Canvas>& c) { return c.get(); });
    for (const Ref<Canvas>& ref : canvases_) {
        Canvas* canvas = ref.get();
        if (canvas && canvas->isActiveAndEnabled()) visit(canvas->gameObject(), *canvas, 1);
    }
}

}  // namespace engine
