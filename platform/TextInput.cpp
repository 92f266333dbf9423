/*
 * Routes typed text to the one receiver that has the focus and reports when input starts or stops.
 */
#include "platform/TextInput.h"

namespace plat {

TextInput& TextInput::getInstance() {
    static TextInput input;
    return input;
}

void TextInput::attach(TextInputReceiver* receiver) {
    if (receiver == focused_) return;
    TextInputReceiver* previous = focused_;
    // The switch comes before the callback, so the old receiver already sees the new focus.
    focused_ = receiver;
    if (previous) previous->didDetachWithTextInput();
    // Moving straight between two receivers leaves input active, so the handler is not called.
    if (onActiveChanged_ && (previous == nullptr) != (receiver == nullptr)) onActiveChanged_(receiver != nullptr);
}

void TextInput::detach(TextInputReceiver* receiver) {
    if (!receiver || receiver != focused_) return;
    focused_ = nullptr;
    receiver->didDetachWithTextInput();
    if (onActiveChanged_) onActiveChanged_(false);
}

bool TextInput::insertText(const std::string& utf8) {
    if (!focused_) return false;
    focused_->insertText(utf8);
    return true;
}

bool TextInput::deleteBackward() {
    if (!focused_) return false;
    focused_->deleteBackward();
    return true;
}

} // namespace plat
