/*
 * Checks the messages given when a needed reference is null, and how the caption of a button is
 * found. A helper turns the exception of a call into text, so the tests can compare whole
 * messages.
 */
#include "platform/require.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/object.hpp"
#include "platform/ui/button.hpp"
#include "platform/ui/text.hpp"

namespace pr {
namespace {

// Gives "no fault" when f returns normally, so a call that should have thrown fails the
// comparison; an exception of another type passes through.
std::string message_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no fault";
}

TEST(Require, AnEmptyFieldNamesItselfAndWhatItShouldReferTo) {
    EXPECT_EQ(message_of([] { require<GameObject>(nullptr, "memos"); }),
              "the field memos refers to no object");
    EXPECT_EQ(message_of([] { require<ui::Button>(nullptr, "Start_btn"); }),
              "the field Start_btn refers to no button");
    EXPECT_EQ(message_of([] { require<ui::Text>(nullptr, "t"); }), "the field t refers to no text");
    GameObject set("set");
    EXPECT_EQ(&require(&set, "set"), &set);
}

TEST(Require, TheCaptionIsTheFirstTextOnTheButtonOrBelowIt) {
    EXPECT_EQ(message_of([] { require_caption(nullptr, "SetPre_btn"); }),
              "the field SetPre_btn refers to no button");

    GameObject bare("bare");
    ui::Button& plain = bare.add_button();
    EXPECT_EQ(plain.caption(), nullptr);
    EXPECT_EQ(message_of([&] { require_caption(&plain, "randmize_btn"); }),
              "the button randmize_btn has no caption text");
    // Made outside any object, so there is nothing to search; the message is still that of a
    // missing caption.
    ui::Button loose;
    EXPECT_EQ(message_of([&] { require_caption(&loose, "loose"); }),
              "the button loose has no caption text");

    GameObject owner("owner");
    ui::Button& button = owner.add_button();
    GameObject& label = owner.add_child(std::make_unique<GameObject>("label"));
    GameObject& deeper = label.add_child(std::make_unique<GameObject>("deeper"));
    // Two levels down in the first child, yet it wins over the text directly on the second child:
    // the search goes depth first, in child order.
    ui::Text& first = deeper.add_text();
    owner.add_child(std::make_unique<GameObject>("second")).add_text();
    EXPECT_EQ(&require_caption(&button, "Start_btn"), &first);
}

}  // namespace
}  // namespace pr
