#include "game/battle/health_bars.h"

#include <algorithm>

#include "engine/camera.h"
#include "engine/object.h"
#include "engine/render/canvas.h"
#include "engine/world.h"
#include "game/battle/draw_energys.h"
#include "game/battle/people.h"
#include "game/battle/scene_manage.h"

namespace game {

namespace {

// Where the bar floats: a little above a soldier's helmet.
constexpr float kAboveFeet = 2.0f;

}  // namespace

HealthBars::HealthBars(engine::World& world) : world_(world) {
    world.addSystem(engine::Phase::LateUpdate, [this](engine::World&) { step(); });
}

void HealthBars::step() {
    const double now = world_.time().unscaledTime;
    auto track = [&](engine::SceneObject* parent) {
        if (!parent) return;
        for (engine::SceneObject* soldier : parent->children()) {
            const People* p = soldier->getComponent<People>();
            if (!p || soldier->isDestroyed()) continue;
            auto [it, fresh] = tracks_.try_emplace(soldier);
            Track& t = it->second;
            if (fresh || !t.soldier.get()) t = {engine::ObjectRef(soldier), p->blood, p->blood, -1e9};
            // A soldier's stats are set just after he is placed: the most he has had is his full.
            t.full = std::max(t.full, p->blood);
            if (p->blood < t.last) t.hurtAt = now;
            t.last = p->blood;
        }
    };
    if (DrawEnergys* drawing = DrawEnergys::Instance()) track(drawing->LanParent.get());
    if (SceneManage* enemy = SceneManage::Instance.get()) track(enemy->HongParent.get());
    std::erase_if(tracks_, [](const auto& e) { return !e.second.soldier.get(); });

    // The layer rides on the camera's object: a scene object of its own would take an id, and a
    // drawn battle must number its objects as a headless one does.
    engine::CanvasLayer* layer = layer_.get();
    if (!layer) {
        engine::Camera* camera = world_.mainCamera();
        if (!camera) return;
        layer = camera->object().addComponent<engine::CanvasLayer>();
        layer->sortingOrder = kSortingOrder;
        layer->setPainter([this](engine::CanvasLayer& l) { paint(l); });
        layer_ = layer;
    }
    layer->markStale();
}

float HealthBars::alphaOf(const Track& t) const {
    const double age = world_.time().unscaledTime - t.hurtAt;
    if (t.full <= 0 || t.last <= 0 || age < 0 || age > kShowSeconds + kFadeSeconds) return 0;
    return age <= kShowSeconds ? 1.0f : float(1 - (age - kShowSeconds) / kFadeSeconds);
}

size_t HealthBars::showing() const {
    size_t n = 0;
    for (const auto& [o, t] : tracks_) n += alphaOf(t) > 0;
    return n;
}

float HealthBars::fullness(const engine::SceneObject* soldier) const {
    auto it = tracks_.find(soldier);
    if (it == tracks_.end() || alphaOf(it->second) <= 0) return -1;
    return std::clamp(it->second.last / it->second.full, 0.0f, 1.0f);
}

// The map's order follows the soldiers' addresses, which no two runs need share: bars that overlap
// are put in an order of their own, so the same battle always paints the same picture.
std::vector<HealthBars::Shown> HealthBars::shown() const {
    std::vector<Shown> out;
    const engine::Camera* camera = world_.mainCamera();
    if (!camera) return out;
    const engine::Screen& screen = world_.screen();
    for (const auto& [o, t] : tracks_) {
        const float a = alphaOf(t);
        const engine::SceneObject* soldier = t.soldier.get();
        if (a <= 0 || !soldier) continue;
        const engine::Vec3 at =
            camera->worldToScreenPoint(soldier->position() + engine::Vec3{0, kAboveFeet, 0}, screen);
        if (at.z <= 0) continue;
        out.push_back({&t, at, a});
    }
    std::sort(out.begin(), out.end(), [](const Shown& a, const Shown& b) {
        if (a.at.z != b.at.z) return a.at.z > b.at.z;
        return a.track->soldier.get()->id() < b.track->soldier.get()->id();
    });
    return out;
}

std::vector<const engine::SceneObject*> HealthBars::paintOrder() const {
    std::vector<const engine::SceneObject*> out;
    for (const Shown& s : shown()) out.push_back(s.track->soldier.get());
    return out;
}

void HealthBars::paint(engine::CanvasLayer& layer) const {
    const engine::Screen& screen = world_.screen();
    // Sized to the screen: about 26 by 4 pixels on a 720-pixel-tall phone.
    const float w = std::max(16.0f, screen.height * 0.036f), h = std::max(3.0f, screen.height * 0.0056f);
    for (const Shown& s : shown()) {
        const Track& t = *s.track;
        const float a = s.alpha;
        const float k = std::clamp(t.last / t.full, 0.0f, 1.0f);
        // Green when whole, through yellow to red when nearly gone.
        const engine::Color fill =
            k > 0.5f ? engine::Color{2 * (1 - k), 0.85f, 0.2f, a} : engine::Color{1, 1.7f * k, 0.15f, a};
        const float x = s.at.x - w * 0.5f, y = s.at.y - h;
        layer.fillRect(x - 1, y - 1, w + 2, h + 2, {0.08f, 0.1f, 0.16f, 0.8f * a});
        layer.fillRect(x, y, w * k, h, fill);
    }
}

}  // namespace game
