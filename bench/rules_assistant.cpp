// Timings of the computer player: the hand analysis on 10,000 generated hands and on the
// slowest of them, one full computer decision (draw choice, lay-down, discard), and whole
// self-played games.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "rules/Card.h"
#include "rules/CardSuit.h"
#include "rules/Croupier.h"
#include "rules/ZeltoGameManager.h"
#include "rules/ZeltoPlayer.h"
#include "rules/ZeltoPlayerAssistant.h"
#include "tests/support/SelfPlay.h"

namespace {

struct Position {
    std::vector<Card*> hand; // 14 cards
    Card* discard = nullptr; // top of the discard pile
};

// 10,000 hands of 14 cards dealt from shuffled decks, with the next card as the discard.
class Hands {
public:
    static Hands& get() {
        static Hands hands;
        return hands;
    }
    std::vector<Card*> deck;
    std::vector<Position> positions;
    std::vector<size_t> worst; // indices of the slowest hands, slowest first

private:
    Hands() : deck(Croupier::GetCardDeck(GameType::Zelto)) {
        std::mt19937 rng(777);
        std::vector<Card*> shuffled = deck;
        for (int i = 0; i < 10000; ++i) {
            for (size_t k = shuffled.size() - 1; k > 0; --k) std::swap(shuffled[k], shuffled[rng() % (k + 1)]);
            Position p;
            p.hand.assign(shuffled.begin(), shuffled.begin() + 14);
            p.discard = shuffled[14];
            positions.push_back(p);
        }
        // Find the slowest hands (median of three timings each).
        std::vector<std::pair<double, size_t>> times;
        for (size_t i = 0; i < positions.size(); ++i) {
            double t[3];
            for (double& one : t) {
                auto a = std::chrono::steady_clock::now();
                auto s = ZeltoPlayerAssistant::getBestSolution(BotPlayerLevel::Hard, withDiscard(positions[i]), true);
                benchmark::DoNotOptimize(s.get());
                one = std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
            }
            std::sort(t, t + 3);
            times.emplace_back(t[1], i);
        }
        std::sort(times.rbegin(), times.rend());
        for (size_t i = 0; i < 20 && i < times.size(); ++i) worst.push_back(times[i].second);
    }

public:
    static std::vector<Card*> withDiscard(const Position& p) {
        std::vector<Card*> cards = p.hand;
        cards.push_back(p.discard);
        return cards;
    }
};

void BM_HandAnalysis(benchmark::State& state) {
    Hands& hands = Hands::get();
    const auto level = BotPlayerLevel(state.range(0));
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = hands.positions[i++ % hands.positions.size()];
        auto s = ZeltoPlayerAssistant::getBestSolution(level, Hands::withDiscard(p), true);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_HandAnalysis)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

void BM_WorstHands(benchmark::State& state) {
    Hands& hands = Hands::get();
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = hands.positions[hands.worst[i++ % hands.worst.size()]];
        auto s = ZeltoPlayerAssistant::getBestSolution(BotPlayerLevel::Hard, Hands::withDiscard(p), true);
        benchmark::DoNotOptimize(s.get());
    }
}
BENCHMARK(BM_WorstHands)->Unit(benchmark::kMicrosecond);

// The computer's decisions of one turn: the draw choice (hand as it is and with the discard),
// then, with the drawn card, the lay-down and the discard choice.
void BM_ComputerTurn(benchmark::State& state) {
    Hands& hands = Hands::get();
    ZeltoPlayer player(1, "CPU1", PlayerType::Computer);
    player.level = BotPlayerLevel::Hard;
    player.canDrop = true;
    player.hasDrawn = true;
    size_t i = 0;
    for (auto _ : state) {
        const Position& p = hands.positions[i++ % hands.positions.size()];
        auto a = ZeltoPlayerAssistant::getBestSolutionModel(BotPlayerLevel::Hard, p.hand, false, 61, 0, 500);
        auto b = ZeltoPlayerAssistant::getBestSolutionModel(BotPlayerLevel::Hard, p.discard, p.hand, true, 61, 0, 500);
        player.hand = Hands::withDiscard(p);
        auto drop = ZeltoPlayerAssistant::getDroppingStrategy(&player, {}, 61, true);
        int card = ZeltoPlayerAssistant::getCardToFold(BotPlayerLevel::Hard, player.hand);
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
        benchmark::DoNotOptimize(drop.get());
        benchmark::DoNotOptimize(card);
    }
}
BENCHMARK(BM_ComputerTurn)->Unit(benchmark::kMicrosecond);

// Whole games, four players at level 3, default rules; inline (no thread) and with the real
// dispatcher thread. Reports the decision times of the games played as counters.
void BM_WholeGames(benchmark::State& state) {
    const auto mode = state.range(0) ? GameDriver::Mode::Threaded : GameDriver::Mode::Inline;
    SelfPlay play(mode);
    SelfPlaySettings s;
    s.players = 4;
    s.level = BotPlayerLevel::Hard;
    int g = 0;
    for (auto _ : state) play.playGame(g, SelfPlay::gameSeed(1000, g), s), ++g;
    std::vector<double> d = play.stats().decisionMicros;
    std::sort(d.begin(), d.end());
    if (!d.empty()) {
        state.counters["decision_p50_us"] = d[d.size() / 2];
        state.counters["decision_p99_us"] = d[std::min(d.size() - 1, size_t(double(d.size()) * 0.99))];
        state.counters["decision_max_us"] = d.back();
    }
    state.counters["games_per_s"] = benchmark::Counter(double(g), benchmark::Counter::kIsRate);
    state.counters["moves_per_game"] = g ? double(play.stats().moves) / g : 0.0;
}
BENCHMARK(BM_WholeGames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
