#pragma once
// Overlays raised over the running scene: a host for any panel, a confirm dialog and a
// message dialog. Texts are passed in already translated.
#include <functional>
#include <string>

#include "platform/Layer.h"

namespace plat {
class Action;
class Label;
} // namespace plat

// Stacking on the running scene.
constexpr int kModalDialogZ = 150;
constexpr int kConfirmDialogZ = 1000;
constexpr int kBodrikZ = 10000;

class ModalDialog : public plat::Layer {
public:
    ModalDialog(bool modal, bool panel) : modal(modal), panel(panel) {}

    plat::Node* contentNode = nullptr;
    plat::LayerColor* dimLayer = nullptr;
    bool modal = false;
    bool panel = false;

    static ModalDialog* Show(plat::Node* content, plat::Vec2 position, plat::Action* enterAction, int autoHideSeconds,
        bool modal, bool panel);
    // Removes the nearest dialog above `sender` 0.4 s later; nothing when there is none.
    static void Hide(plat::Ref* sender);

    bool init() override;
    void setContent(plat::Node* content, plat::Vec2 position, plat::Action* enterAction);
    bool onTouch(plat::Touch*, plat::Event*) { return true; }

private:
    void removeNow();
};

enum class ConfirmDialogResult { Ok = 1, Cancel = 2 };

// The shared look of the confirm and message dialogs.
class DialogBase : public plat::Layer {
public:
    plat::Label* titleLabel = nullptr;
    plat::Label* messageLabel = nullptr;

protected:
    // Builds the dim layer, the panel, the two labels and the modal blocker; returns the panel.
    plat::Node* buildPanel();
    // Adds a blue button with a title from a language key to the panel.
    plat::Node* addButton(plat::Node* panel, int tag, bool grey, const std::string& titleKey, bool rightSide);
    virtual void btnCallback(plat::Ref* sender) = 0;
};

class ConfirmDialog : public DialogBase {
public:
    std::function<void(ConfirmDialogResult)> callback;

    static ConfirmDialog* Show(
        std::string message, std::string title, std::function<void(ConfirmDialogResult)> callback);
    bool init() override;
    void btnCallback(plat::Ref* sender) override;
};

class MessageDialog : public DialogBase {
public:
    std::function<void()> callback;

    static MessageDialog* Show(std::string message, std::string title, std::function<void()> callback);
    bool init() override;
    void btnCallback(plat::Ref* sender) override;
};
