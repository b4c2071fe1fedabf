#pragma once
// A window: a content pane shown on the stage's root. The hooks: `OnInit` once, before the first
// `OnShown`; `OnShown` each time the window is put on the root (showing it while it is there adds
// nothing and runs nothing); `OnHide` each time it leaves the root, hidden or disposed; `OnUpdate`
// once per frame while it is on the root. A window whose `OnInit` throws is not shown: no other
// hook runs, and the error goes on to the caller of `show`.

#include <memory>

#include "uikit/component.h"

namespace uikit {

class Stage;

class Window : public Component {
public:
    explicit Window(Stage& stage);
    ~Window() override;

    std::shared_ptr<Component> contentPane() const { return content_; }
    // The pane becomes the window's only child; the window takes its size.
    void setContentPane(std::shared_ptr<Component> pane);

    void show();
    void hide();
    bool isShowing() const;
    void dispose() override;

    virtual void OnInit() {}
    virtual void OnShown() {}
    virtual void OnHide() {}

    // Kit internals: the root calls these as the window joins or leaves it.
    void addedToRoot();
    void removedFromRoot();

protected:
    void sizeChanged() override;

private:
    Stage* stage_;  // not owned: the stage outlives the windows its world's game holds
    std::shared_ptr<Component> content_;
    bool inited_ = false, onRoot_ = false;
};

}  // namespace uikit
