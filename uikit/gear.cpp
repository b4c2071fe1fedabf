/*
 * Writes a controller page's values onto a node. captureGearDefaults reads the node's own values
 * for the properties that pages set, and applyGear uses them for a page without an entry. The
 * capture has to come before the first applyGear, or a page's values would be taken for the node's
 * own.
 */
#include "uikit/gear.h"

#include "uikit/button.h"
#include "uikit/image.h"
#include "uikit/object.h"

namespace uikit {

namespace {

void apply(Object& n, const GearValues& v) {
    // Position, size and scale are set in pairs, so a half the page leaves out is filled with the
    // node's current value.
    if (v.x || v.y) n.setPosition(v.x.value_or(n.x()), v.y.value_or(n.y()));
    if (v.width || v.height) n.setSize(v.width.value_or(n.width()), v.height.value_or(n.height()));
    if (v.alpha) n.setAlpha(*v.alpha);
    if (v.rotation) n.setRotation(*v.rotation);
    if (v.scaleX || v.scaleY) n.setScale(v.scaleX.value_or(n.scale().x), v.scaleY.value_or(n.scale().y));
    if (v.color) n.setColor(*v.color);
    if (v.text) n.setText(*v.text);
    if (v.icon) {
        if (auto* b = dynamic_cast<Button*>(&n))
            b->setIcon(*v.icon);
        else if (auto* i = dynamic_cast<Image*>(&n))
            i->setUrl(*v.icon);
    }
    if (v.enabled) n.setEnabled(*v.enabled);
    if (v.touchable) n.setTouchable(*v.touchable);
}

}  // namespace

void applyGear(Object& node, const Gear& gear, int page) {
    // Kept apart from the node's own visible flag; drawing requires both.
    if (gear.visibleOn) node.setGearVisible(gear.visibleOn->count(page) > 0);
    if (gear.pages.empty()) return;
    auto it = gear.pages.find(page);
    apply(node, it != gear.pages.end() ? it->second : gear.defaults);
}

GearValues captureGearDefaults(const Object& n, const Gear& gear) {
    GearValues d;
    // Looks at every page, since one that sets a property is enough to need a default. If only
    // page 1 sets x to 40 on a node at 10, the default is 10 and page 0 restores it.
    for (const auto& [page, v] : gear.pages) {
        if (v.x) d.x = n.x();
        if (v.y) d.y = n.y();
        if (v.width) d.width = n.width();
        if (v.height) d.height = n.height();
        if (v.alpha) d.alpha = n.alpha();
        if (v.rotation) d.rotation = n.rotation();
        if (v.scaleX) d.scaleX = n.scale().x;
        if (v.scaleY) d.scaleY = n.scale().y;
        if (v.color) d.color = n.color();
        if (v.text) d.text = n.text();
        if (v.icon) {
            if (const auto* b = dynamic_cast<const Button*>(&n))
                d.icon = b->icon();
            else if (const auto* i = dynamic_cast<const Image*>(&n))
                d.icon = i->url();
        }
        if (v.enabled) d.enabled = n.enabled();
        if (v.touchable) d.touchable = n.touchable();
    }
    return d;
}

}  // namespace uikit
