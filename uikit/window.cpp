#include "uikit/window.h"

#include "engine/content_error.h"
#include "uikit/stage.h"

namespace uikit {

Window::Window(Stage& stage) : Component(ObjectKind::Window), stage_(&stage) {
    setHome(stage);
}

Window::~Window() = default;

void Window::setContentPane(std::shared_ptr<Component> pane) {
    if (content_ == pane) return;
    if (content_) removeChild(*content_);
    content_ = std::move(pane);
    if (!content_) return;
    addChild(content_);
    content_->setPosition(0, 0);
    setSize(content_->width(), content_->height());
}

void Window::show() {
    if (isDisposed()) return;
    if (onRoot_) return;
    auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
    if (!self) throw engine::ContentError("ui: a window must be made with std::make_shared to be shown");
    stage_->root().addChild(self);
}

void Window::hide() {
    if (onRoot_) removeFromParent();
}

bool Window::isShowing() const {
    return onRoot_;
}

void Window::dispose() {
    if (isDisposed()) return;
    const std::shared_ptr<Object> keep = weak_from_this().lock();
    hide();
    Component::dispose();
}

void Window::addedToRoot() {
    onRoot_ = true;
    if (!inited_) {
        try {
            OnInit();
        } catch (...) {
            // A window that cannot be built whole is not shown: it leaves the root again before
            // any other hook could reach its missing parts, and the caller hears why. The next
            // show tries again.
            onRoot_ = false;
            removeFromParent();
            throw;
        }
        inited_ = true;
    }
    OnShown();
}

void Window::removedFromRoot() {
    if (!onRoot_) return;
    onRoot_ = false;
    OnHide();
}

void Window::sizeChanged() {
    if (content_ && (content_->width() != width() || content_->height() != height()))
        content_->setSize(width(), height());
}

}  // namespace uikit
