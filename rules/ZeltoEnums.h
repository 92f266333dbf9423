#pragma once

// The small integer enumerations of the card game. Each enumeration lives in its own
// namespace so that its enumerators do not leak into the global namespace; the alias gives
// the plain name, so `CardType::Hearts`, `ZeltoEvent::CardThrown` and friends read naturally
// and every value still converts to int.

namespace CardTypeValues {
// The suit; the values are bits of a set (all four together make 15).
enum CardType : int { Hearts = 1, Clubs = 2, Diamonds = 4, Spades = 8 };
}
using CardType = CardTypeValues::CardType;

namespace CardValueValues {
// The face value. 14 is never a face value: it is the game value of an ace counted high.
enum CardValue : int {
    Ace = 1,
    Two = 2,
    Three = 3,
    Four = 4,
    Five = 5,
    Six = 6,
    Seven = 7,
    Eight = 8,
    Nine = 9,
    Ten = 10,
    Jack = 11,
    Queen = 12,
    King = 13,
    Joker = 15,
};
}
using CardValue = CardValueValues::CardValue;

namespace CardBackColorValues {
enum CardBackColor : int { Red = 0, Blue = 1 };
}
using CardBackColor = CardBackColorValues::CardBackColor;

namespace GameTypeValues {
// Which deck Croupier::GetCardDeck builds.
enum GameType : int { Zelto = 1, Deck32 = 2, HiLo = 5, RSP = 6 };
}
using GameType = GameTypeValues::GameType;

namespace PlayerTypeValues {
enum PlayerType : int { Computer = 1, Human = 2, Remote = 3 };
}
using PlayerType = PlayerTypeValues::PlayerType;

namespace BotPlayerLevelValues {
enum BotPlayerLevel : int { Easy = 1, Medium = 2, Hard = 3 };
}
using BotPlayerLevel = BotPlayerLevelValues::BotPlayerLevel;

namespace ZeltoEventValues {
// Kinds of game events and actions; the same numbers are the T of a game-action item.
enum ZeltoEvent : int {
    None = 0,
    GameStarted = 1,
    GameOver = 2,
    RoundStarted = 4,
    RoundOver = 5,
    TakeTurn = 6,
    PlayerOut = 8,
    PlayedByServer = 9,
    TakeFromMainDeck = 10,
    TakeFromTrash = 11,
    CardsDropped = 12,
    CardPlaced = 13,
    JokerReplaced = 14,
    CardThrown = 15,
    MainDeckRefilled = 16,
    Freesh = 17,
    ThrowTurn = 20,
};
}
using ZeltoEvent = ZeltoEventValues::ZeltoEvent;

namespace CardSourceValues {
// Which pile a draw takes from; every value other than MainDeck means the discard pile.
enum CardSource : int { MainDeck = 2, TrashDeck = 3 };
}
using CardSource = CardSourceValues::CardSource;

namespace CardSuitTypeValues {
enum CardSuitType : int { Unknown = 0, Group = 1, Run = 2 };
}
using CardSuitType = CardSuitTypeValues::CardSuitType;

namespace CardSuitStatusValues {
enum CardSuitStatus : int { Empty = 0, Valid = 1, TooFewCards = 2, TooManyJokers = 3 };
}
using CardSuitStatus = CardSuitStatusValues::CardSuitStatus;
