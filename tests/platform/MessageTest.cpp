// How a message becomes the text a user reads, whatever the catalogue.

#include "platform/Message.h"
#include "support/Messages.h"
#include "support/Utf.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <set>
#include <string_view>
#include <utility>

namespace velmora::platform {
namespace {

// A catalogue whose texts the test chooses.
class Table final : public Catalogue {
public:
    explicit Table(std::map<MessageId, std::u16string> texts) : texts_(std::move(texts)) {}
    std::u16string Template(MessageId id) const override
    {
        const auto found = texts_.find(id);
        return found == texts_.end() ? u"?" : found->second;
    }

private:
    std::map<MessageId, std::u16string> texts_;
};

TEST(Message, ArgumentsGoWhereTheTextPlacesThem)
{
    const Table table({{MessageId::RunSummary, u"%3 unchanged, %1 renamed, %2 failed"},
                       {MessageId::FailedAtStep, u"%1 (%2)"},
                       {MessageId::StepLinkAside, u"no link %1"}});
    EXPECT_EQ(Rendered(Said(MessageId::RunSummary, {Count(1200), Count(0), Count(-3)}), table),
              u"-3 unchanged, 1,200 renamed, 0 failed");
    // Nested: each argument is written out by the same catalogue.
    EXPECT_EQ(Rendered(Said(MessageId::FailedAtStep,
                            {Verbatim(u"Input/output error"), Said(MessageId::StepLinkAside, {Verbatim(u"/x/.v")})}),
                       table),
              u"Input/output error (no link /x/.v)");
}

TEST(Message, CountsAreGroupedByThousands)
{
    const std::pair<std::int64_t, std::u16string_view> cases[] = {
        {0, u"0"},           {999, u"999"},         {1000, u"1,000"},         {-1000, u"-1,000"},
        {-999, u"-999"},     {123456, u"123,456"},  {1234567, u"1,234,567"},
        {INT64_MIN, u"-9,223,372,036,854,775,808"},
    };
    for (const auto &[value, text] : cases)
        EXPECT_EQ(Count(value).text, text) << value;
}

// A path is the user's: what it holds is never read as a place for an argument.
TEST(Message, WhatAnArgumentBringsIsNotReadAgain)
{
    const Table table({{MessageId::FailedAtStep, u"%1 (%2)"}});
    EXPECT_EQ(Rendered(Said(MessageId::FailedAtStep, {Verbatim(u"%2 and %1"), Verbatim(u"100%")}), table),
              u"%2 and %1 (100%)");
}

TEST(Message, AMissingArgumentLeavesNothingAndAStrayPercentStays)
{
    const Table table({{MessageId::JournalCannotBegin, u"%1: %2 %"}, {MessageId::LeftBehind, u"%9%1%"}});
    EXPECT_EQ(Rendered(Said(MessageId::JournalCannotBegin, {Verbatim(u"why")}), table), u"why:  %");
    EXPECT_EQ(Rendered(Said(MessageId::LeftBehind, {Verbatim(u"x")}), table), u"x%");
    EXPECT_EQ(Rendered(Verbatim(u"as it came %1"), table), u"as it came %1");
}

TEST(Message, FollowedByDropsAnEmptyTail)
{
    const Message head = Said(MessageId::FileAlreadyExists);
    EXPECT_EQ(FollowedBy(head, Message{}), head);
    const Message both = FollowedBy(head, Said(MessageId::LeftBehind, {Verbatim(u"/x")}));
    EXPECT_EQ(test::Spelled(both), u"FollowedBy(FileAlreadyExists, LeftBehind(/x))");
}

// The tests read every id by name; a new id without a name would print as "Unknown".
TEST(Message, EveryIdHasItsOwnNameInTheTests)
{
    std::set<std::u16string> names;
    for (const MessageId id : test::EveryMessageId()) {
        const std::u16string name = test::NameOf(id);
        EXPECT_FALSE(name.starts_with(u"Unknown")) << static_cast<int>(id);
        EXPECT_TRUE(names.insert(name).second) << test::Escaped(name);
    }
}

} // namespace
} // namespace velmora::platform
