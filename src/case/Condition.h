// A small boolean expression from "case.xml" over the game's current state (a flag, evidence held, the current
// partner, a locked conversation, the tutorial option) combined with and, or and not. Content asks it at run time.
// Threads: built on the case-loading thread with the content that holds it, asked on the main thread; it keeps no
// state and takes no lock, and reaches the managers through Case::GetInstance at every evaluation.
#pragma once

#include <memory>
#include <string>
#include <utility>

class XmlReader;

class Condition
{
public:
    class ConditionCriterion
    {
    public:
        virtual ~ConditionCriterion() = default;
        virtual bool IsTrue() const = 0;
        // A deep copy.
        virtual std::unique_ptr<ConditionCriterion> Clone() const = 0;
    };

    // The flag is set (a flag never seen is recorded as false).
    class FlagSetCondition : public ConditionCriterion
    {
    public:
        explicit FlagSetCondition(const std::string& flagId) : flagId(flagId) {}
        explicit FlagSetCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::string flagId;
    };

    // The item is enabled and not hidden.
    class EvidencePresentCondition : public ConditionCriterion
    {
    public:
        explicit EvidencePresentCondition(const std::string& evidenceId) : evidenceId(evidenceId) {}
        explicit EvidencePresentCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::string evidenceId;
    };

    // The current partner's id equals the given one, byte for byte; with no partner that id is "".
    class PartnerPresentCondition : public ConditionCriterion
    {
    public:
        explicit PartnerPresentCondition(const std::string& partnerId) : partnerId(partnerId) {}
        explicit PartnerPresentCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::string partnerId;
    };

    // The conversation has unlock conditions that are not all met. A conversation without unlock conditions, and
    // an id that names no conversation, are not locked.
    class ConversationLockedCondition : public ConditionCriterion
    {
    public:
        explicit ConversationLockedCondition(const std::string& conversationId) : conversationId(conversationId) {}
        explicit ConversationLockedCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::string conversationId;
    };

    // The option "EnableTutorials".
    class TutorialsEnabledCondition : public ConditionCriterion
    {
    public:
        TutorialsEnabledCondition() = default;
        explicit TutorialsEnabledCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;
    };

    // The second criterion is not asked when the first is false.
    class AndCondition : public ConditionCriterion
    {
    public:
        AndCondition(std::unique_ptr<ConditionCriterion> first, std::unique_ptr<ConditionCriterion> second);
        explicit AndCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::unique_ptr<ConditionCriterion> first;
        std::unique_ptr<ConditionCriterion> second;
    };

    // The second criterion is not asked when the first is true.
    class OrCondition : public ConditionCriterion
    {
    public:
        OrCondition(std::unique_ptr<ConditionCriterion> first, std::unique_ptr<ConditionCriterion> second);
        explicit OrCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::unique_ptr<ConditionCriterion> first;
        std::unique_ptr<ConditionCriterion> second;
    };

    class NotCondition : public ConditionCriterion
    {
    public:
        explicit NotCondition(std::unique_ptr<ConditionCriterion> criterion);
        explicit NotCondition(XmlReader& reader);
        bool IsTrue() const override;
        std::unique_ptr<ConditionCriterion> Clone() const override;

    private:
        std::unique_ptr<ConditionCriterion> criterion;
    };

    // Reads the "Condition" child of the reader's current element; without a "Criterion" it has no criterion.
    explicit Condition(XmlReader& reader);
    explicit Condition(std::unique_ptr<ConditionCriterion> criterion) : criterion(std::move(criterion)) {}

    // False without a criterion.
    bool IsTrue() const;
    // A deep copy that does not depend on this condition.
    std::unique_ptr<Condition> Clone() const;

    // Builds the criterion of the reader's current "Criterion", "FirstCriterion" or "SecondCriterion" element from
    // its first child of the kinds, tested in this order: "FlagSetCondition", "EvidencePresentCondition",
    // "PartnerPresentCondition", "ConversationLockedCondition", "TutorialsEnabledCondition", "AndCondition",
    // "OrCondition", "NotCondition". Throws QuillmereException "Invalid criterion type." when it has none, and one
    // naming the element when and, or and not nest deeper than MaximumContentNesting.
    static std::unique_ptr<ConditionCriterion> CreateCriterion(XmlReader& reader);

private:
    std::unique_ptr<ConditionCriterion> criterion;
};
