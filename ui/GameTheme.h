/*
 * Gives table code one interface for drawing, with two themes behind it that differ in background
 * and colours. A theme comes from createForId and returns newly built nodes from its get and build
 * methods. A turn pointer is then kept by the caller and passed back to toggleTurnPointer whenever
 * its status changes.
 */
#pragma once
// Table themes: the background, the two deck holders and the seats' turn pointers.
#include <string>

#include "platform/Geometry.h"

namespace plat {
class DrawNode;
class Node;
} // namespace plat

// The state a turn pointer shows.
enum class PlayerStatus { Idle = 1, Active = 2, Penalized = 3, Out = 4 };

class GameTheme {
public:
    GameTheme(int id, std::string name, plat::Size screenSize);
    // Virtual because createForId hands out themes as base pointers, through which they are
    // deleted.
    virtual ~GameTheme() = default;

    plat::Size screenSize;
    int id = 0;
    std::string name;
    // Cut to a whole number when drawn, so 4.5 looks the same as 4.
    float borderWidth = 4.0f;
    int cornerRadius = 40;

    virtual plat::Node* getTableBackground() = 0;
    // `size` is the side of a square.
    virtual plat::DrawNode* getTrashDeckHolder(float size) = 0;
    virtual plat::DrawNode* getMainDeckHolder() = 0;
    virtual plat::DrawNode* buildTurnPointer(float width, float height) = 0;
    // Expects a node from buildTurnPointer with the same width and height; a null pointer is
    // ignored.
    virtual void toggleTurnPointer(plat::Node* pointer, float width, float height, PlayerStatus status) = 0;

    // The theme for a preference value: 0 the default theme, anything else the original one.
    static GameTheme* createForId(int themeId, plat::Size visibleSize);

protected:
    // Shared drawing: a pointer's rounded frame in the given fill and border.
    void drawPointer(
        plat::DrawNode* node, float width, float height, const plat::Color4F& fill, const plat::Color4F& border) const;
    plat::DrawNode* buildPointer(float width, float height, const plat::Color4F& border) const;
    plat::DrawNode* buildTrashHolder(float size, const plat::Color4F& fill, const plat::Color4F& border) const;
    void togglePointer(plat::Node* pointer, float width, float height, PlayerStatus status,
        const plat::Color4B& idleBorder, const plat::Color4B& active, const plat::Color4B& penalized,
        const plat::Color4B& out) const;
};

// A full-screen carpet under a gradient, with a plain white outline for the discard holder.
class OriginalGameTheme : public GameTheme {
public:
    explicit OriginalGameTheme(plat::Size visibleSize);

    plat::Size visibleSize;
    std::string themeName = "ORIGINAL";
    plat::Color4B activeColor{110, 213, 223, 255};
    // Slightly transparent (230 of 255), and used for the Idle and Active states; the other two
    // draw a black border.
    plat::Color4B borderColor{64, 123, 135, 230};
    plat::Color4B penalizedColor{255, 175, 60, 255};
    plat::Color4B outColor{180, 0, 15, 255};

    plat::Node* getTableBackground() override;
    plat::DrawNode* getTrashDeckHolder(float size) override;
    plat::DrawNode* getMainDeckHolder() override;
    plat::DrawNode* buildTurnPointer(float width, float height) override;
    void toggleTurnPointer(plat::Node* pointer, float width, float height, PlayerStatus status) override;
};

// Shows a table picture around a smaller, framed carpet.
class DefaultGameTheme : public GameTheme {
public:
    explicit DefaultGameTheme(plat::Size visibleSize);

    plat::Size visibleSize;
    std::string themeName = "DEFAULT";
    // Shared by the carpet's frame and the discard holder's outline. borderColor has equal values
    // but is separate, so the pointers can be recoloured alone.
    plat::Color4B frameColor{90, 99, 96, 255};
    plat::Color4B activeColor{110, 213, 223, 255};
    plat::Color4B borderColor{90, 99, 96, 255};
    plat::Color4B penalizedColor{255, 175, 60, 255};
    plat::Color4B outColor{180, 0, 15, 255};

    plat::Node* getTableBackground() override;
    plat::DrawNode* getTrashDeckHolder(float size) override;
    plat::DrawNode* getMainDeckHolder() override;
    plat::DrawNode* buildTurnPointer(float width, float height) override;
    void toggleTurnPointer(plat::Node* pointer, float width, float height, PlayerStatus status) override;
};
