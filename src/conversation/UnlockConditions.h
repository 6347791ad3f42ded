// The conditions that keep a conversation locked until they are met: a flag that must be set, or a partner who must
// be the current one. Each remembers whether the game has already reacted to its being met; that goes into saves.
#pragma once

#include "conversation/Conversation.h"

#include <memory>
#include <string>

class XmlReader;
class XmlWriter;

class Conversation::UnlockCondition
{
public:
    virtual ~UnlockCondition() = default;

    // Builds the first of "FlagSetUnlockCondition" and "PartnerPresentUnlockCondition" that the reader's current
    // element holds. Throws QuillmereException "Unknown unlock condition type." without one of them.
    static std::unique_ptr<UnlockCondition> LoadFromXml(XmlReader& reader);

    virtual bool IsConditionMet() const = 0;
    bool GetHasHandledMetCondition() const { return hasHandledMetCondition; }
    void SetHasHandledMetCondition(bool handled) { hasHandledMetCondition = handled; }
    // The same kind and id; the handled flag is not compared.
    virtual bool Equals(const UnlockCondition* other) const = 0;
    // Always writes the handled flag.
    virtual void SaveToXml(XmlWriter& writer) const = 0;
    // The same kind and id, not yet handled.
    virtual std::unique_ptr<UnlockCondition> Clone() const = 0;

protected:
    UnlockCondition() = default;
    // Starts the element, reads the optional handled flag and the id element, and ends it.
    static std::string ReadElement(XmlReader& reader, const char* elementName, const char* idName, bool& handled);
    static void WriteElement(XmlWriter& writer, const char* elementName, const char* idName, const std::string& id,
                             bool handled);

private:
    bool hasHandledMetCondition = false;
};

// Met while the case's flag is set.
class Conversation::FlagSetUnlockCondition : public Conversation::UnlockCondition
{
public:
    explicit FlagSetUnlockCondition(XmlReader& reader);
    explicit FlagSetUnlockCondition(const std::string& flagId) : flagId(flagId) {}

    bool IsConditionMet() const override;
    bool Equals(const UnlockCondition* other) const override;
    void SaveToXml(XmlWriter& writer) const override;
    std::unique_ptr<UnlockCondition> Clone() const override;

    const std::string& GetFlagId() const { return flagId; }

private:
    std::string flagId;
};

// Met while the partner is the current one, byte for byte.
class Conversation::PartnerPresentUnlockCondition : public Conversation::UnlockCondition
{
public:
    explicit PartnerPresentUnlockCondition(XmlReader& reader);
    explicit PartnerPresentUnlockCondition(const std::string& partnerId) : partnerId(partnerId) {}

    bool IsConditionMet() const override;
    bool Equals(const UnlockCondition* other) const override;
    void SaveToXml(XmlWriter& writer) const override;
    std::unique_ptr<UnlockCondition> Clone() const override;

    const std::string& GetPartnerId() const { return partnerId; }

private:
    std::string partnerId;
};
