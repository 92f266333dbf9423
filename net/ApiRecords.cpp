#include "net/ApiRecords.h"

#include "net/Json.h"

namespace {

// Lenient text read: a missing or non-string member leaves `out` unchanged.
void textOf(const json::Value* obj, const char* key, std::string& out) {
    const json::Value* v = json::member(obj, key);
    if (v && v->IsString()) out.assign(v->GetString(), v->GetStringLength());
}

const json::Value* objectRoot(const json::Document& doc) { return doc.IsObject() ? &doc : nullptr; }

} // namespace

std::string LoginRequestData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeString(w, "Username", Username);
        json::writeString(w, "Password", Password);
        json::writeString(w, "ClientMAC", ClientMAC);
        json::writeString(w, "Provider", Provider);
    });
}

std::string RegisterRequestData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeString(w, "Id", Id);
        json::writeString(w, "DisplayName", DisplayName);
        json::writeString(w, "ImageUrl", ImageUrl);
        json::writeString(w, "Provider", Provider);
    });
}

TokenResponseData TokenResponseData::parse(const std::string& body) {
    json::Document doc;
    json::parse(body, doc);
    const json::Value* o = objectRoot(doc);
    TokenResponseData r;
    textOf(o, "access_token", r.access_token);
    textOf(o, "expires_in", r.expires_in);
    textOf(o, "token_type", r.token_type);
    textOf(o, "refresh_token", r.refresh_token);
    return r;
}

std::string UpdateWalletData::Serialize() const {
    return json::objectText([&](json::Writer& w) {
        json::writeString(w, "Username", Username);
        json::writeString(w, "Currency", Currency);
        json::writeInt(w, "Amount", Amount);
        if (!Reason.empty()) json::writeString(w, "Reason", Reason);
    });
}

UserProfileData UserProfileData::parse(const std::string& body) {
    json::Document doc;
    json::parse(body, doc);
    const json::Value* o = objectRoot(doc);
    UserProfileData r;
    textOf(o, "Id", r.Id);

    const json::Value* wallet = json::member(o, "Wallet");
    if (wallet && wallet->IsObject())
        for (auto it = wallet->MemberBegin(); it != wallet->MemberEnd(); ++it)
            if (it->value.IsInt())
                r.Wallet[std::string(it->name.GetString(), it->name.GetStringLength())] = it->value.GetInt();

    const json::Value* stats = json::member(o, "Stats");
    if (stats && stats->IsArray()) {
        for (const auto& group : stats->GetArray()) {
            if (!group.IsObject()) continue;
            std::string game;
            textOf(&group, "Game", game);
            const json::Value* values = json::member(&group, "Stats");
            if (!values || !values->IsObject()) continue;
            std::vector<FloatValueItem> items;
            for (auto it = values->MemberBegin(); it != values->MemberEnd(); ++it) {
                if (!it->value.IsNumber()) continue;
                FloatValueItem item;
                item.Name.assign(it->name.GetString(), it->name.GetStringLength());
                item.Value = static_cast<float>(it->value.GetDouble());
                items.push_back(std::move(item));
            }
            if (!items.empty()) r.Stats[game] = std::move(items);
        }
    }

    const json::Value* friends = json::member(o, "Friends");
    if (friends && friends->IsArray()) {
        for (const auto& f : friends->GetArray()) {
            if (!f.IsObject()) continue;
            User u;
            textOf(&f, "Id", u.Username);
            textOf(&f, "DisplayName", u.DisplayName);
            textOf(&f, "ImageUrl", u.AvatarUrl);
            r.Friends.push_back(std::move(u));
        }
    }
    return r;
}
