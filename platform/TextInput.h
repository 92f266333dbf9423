#pragma once
// Text input: the one place typed text enters the engine. The focused receiver (a text field)
// attaches itself; the desktop backend delivers keyboard text through insertText/deleteBackward
// and the headless harness injects text the same way. Engine thread only.
#include <functional>
#include <string>

namespace plat {

class TextInputReceiver {
public:
    virtual ~TextInputReceiver() = default;
    virtual void insertText(const std::string& utf8) = 0;
    virtual void deleteBackward() = 0;
    // Focus moved elsewhere (another receiver attached or detach() was called).
    virtual void didDetachWithTextInput() {}
};

class TextInput {
public:
    static TextInput& getInstance();

    // Gives `receiver` the focus (the previous one is told it lost it).
    void attach(TextInputReceiver* receiver);
    // Drops the focus when `receiver` has it.
    void detach(TextInputReceiver* receiver);
    TextInputReceiver* getFocused() const { return focused_; }
    bool isActive() const { return focused_ != nullptr; }

    // ---- from the backend or a test
    // False when nothing has the focus.
    bool insertText(const std::string& utf8);
    bool deleteBackward();

    // The backend learns when text input starts and stops (on-screen keyboards, IME windows).
    void setActiveChangedHandler(std::function<void(bool active)> handler) { onActiveChanged_ = std::move(handler); }

private:
    TextInput() = default;
    TextInputReceiver* focused_ = nullptr;
    std::function<void(bool)> onActiveChanged_;
};

} // namespace plat
