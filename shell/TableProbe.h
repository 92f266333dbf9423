#pragma once
// The shell's test hook (zelto --probe FILE): after every frame it writes, when anything in it
// changed, a small JSON document with what a scripted player needs to see of the screen: the
// scene (the offline settings form, the offline table, the online table or another one), on
// either table whose turn it is and what the local player may do, where the local hand's
// cards, the piles, the table's melds, the buttons and the overlays (meld panel, joker
// chooser, winner panel) lie, and the computer's advice for the local hand; at the online
// table also the local seat, the ready box, whether the game started and the invitation
// button. Every point is a window pixel (origin top left, y down) at which a click lands on
// that thing, the letterboxing of the design area included.
//
// The file is replaced whole (written beside it, then renamed), so a reader never sees half a
// document. Engine thread only.
#include <functional>
#include <memory>
#include <string>

#include "platform/Geometry.h"

class TableProbe {
public:
    // `toWindow` maps a design point (x right, y up) to a window pixel.
    TableProbe(std::string path, std::function<plat::Vec2(const plat::Vec2&)> toWindow);
    ~TableProbe();

    // Writes the document when it differs from the last one written.
    void update();
    // The document as it would be written now (without its sequence number).
    std::string document();

    struct Advice;

private:
    std::string path_;
    std::function<plat::Vec2(const plat::Vec2&)> toWindow_;
    std::string last_;
    long sequence_ = 0;
    std::unique_ptr<Advice> advice_;
};
