#pragma once

// Request and reply records of the REST account back end. Requests are written as compact
// JSON; reply readers never fail: a missing or unreadable value reads as empty.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/ApplicationContext.h"

class LoginRequestData {
public:
    virtual ~LoginRequestData() = default;

    std::string Username;
    std::string Password;
    std::string ClientMAC;
    std::string Provider;

    std::string Serialize() const;
};

class RegisterRequestData {
public:
    virtual ~RegisterRequestData() = default;

    std::string Id;
    std::string DisplayName;
    std::string ImageUrl;
    std::string Provider;

    std::string Serialize() const;
};

class TokenResponseData {
public:
    virtual ~TokenResponseData() = default;

    std::string access_token; // secret: never logged
    std::string expires_in;
    std::string token_type;
    std::string refresh_token; // secret: never logged

    static TokenResponseData parse(const std::string& body);
};

class UpdateWalletData {
public:
    virtual ~UpdateWalletData() = default;

    std::string Username;
    std::string Currency;
    int32_t Amount = 0;
    std::string Reason;

    // "Username", "Currency", "Amount" always; "Reason" only when not empty.
    std::string Serialize() const;
};

class UserProfileData {
public:
    virtual ~UserProfileData() = default;

    std::string Id;
    std::map<std::string, int32_t> Wallet;
    StatsGroups Stats;
    std::vector<User> Friends;

    static UserProfileData parse(const std::string& body);
};
