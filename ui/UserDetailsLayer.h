#pragma once
// The card that presents one player: badge, name, level with an experience bar, optionally
// the two currency totals and the game statistics.
#include "core/ApplicationContext.h"
#include "platform/Layer.h"

class CoinsViewer;
class PlayerIcon;
class UserProfileData;
namespace plat {
class Label;
class ProgressTimer;
class Sprite;
} // namespace plat

class UserDetailsLayer : public plat::Layer {
public:
    UserDetailsLayer() = default;

    float scale = 1.0f;
    plat::Layer* topPanel = nullptr;
    plat::Layer* statsPanel = nullptr;
    plat::Layer* walletPanel = nullptr;
    PlayerIcon* icon = nullptr;
    plat::Label* nameLabel = nullptr;
    plat::Label* xpLabel = nullptr;
    CoinsViewer* coinViewer = nullptr;
    CoinsViewer* tokenViewer = nullptr;
    plat::Label* gamesLabel = nullptr;
    plat::Label* quitsLabel = nullptr;
    plat::Label* levelLabel = nullptr;
    plat::ProgressTimer* xpBar = nullptr;
    plat::Sprite* xpBarBackground = nullptr;

    bool init() override;
    void refresh(User user, UserProfileData profile, bool showXp, bool showStats, bool showWallet);
    void refresh(User user, StatsContext stats, WalletContext wallet, bool showXp, bool showStats, bool showWallet);

    // "quits (rate%)": the rate is 0 unless quits and games are both above 0, else
    // quits x 100 / games in single precision, cut after the second decimal.
    static std::string quitsText(int quits, int games);

private:
    void fill(const User& user, const StatsContext& stats, const int* coins, const int* tokens, bool showXp,
        bool showStats, bool showWallet);
};
