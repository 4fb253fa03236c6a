// A list window as a screen reader meets it: a list whose children are its rows, each named by
// what the row shows, column by column; changes of its rows and of its selection are announced.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/list_box.h"
#include "platform/testing/window_probe.h"

namespace platform::test {
void PrintTo(const AccessibilityRecorder::Notification& n, std::ostream* os) {
    *os << n.kind << " of " << n.role << " '" << n.name << "'";
}
}  // namespace platform::test

namespace {

using platform::test::AccessibilityRecorder;
using platform::test::AccessibleNode;
using platform::test::StandaloneListBox;
using Notification = AccessibilityRecorder::Notification;

std::vector<std::string> ChildRoles(const AccessibleNode& node) {
    std::vector<std::string> roles;
    for (const AccessibleNode& child : node.children)
        roles.push_back(child.role);
    return roles;
}

std::vector<std::string> ChildNames(const AccessibleNode& node) {
    std::vector<std::string> names;
    for (const AccessibleNode& child : node.children)
        names.push_back(child.name);
    return names;
}

std::vector<int> SelectedChildren(const AccessibleNode& node) {
    std::vector<int> selected;
    for (std::size_t i = 0; i < node.children.size(); ++i) {
        if (node.children[i].selected)
            selected.push_back(static_cast<int>(i));
    }
    return selected;
}

TEST(ListBoxAccessibility, RowsAreSelectableListItemsReadColumnByColumn) {
    struct Case {
        const char* row;
        const char* spoken;
    } const cases[] = {
        {"Cu|(1)|25.45%", "Cu (1) 25.45%"},
        {"C|(6)| 40.00%", "C (6) 40.00%"},  // the right-aligned column's padding is not read
        {"18|100|", "18 100"},              // a trailing separator ends the last column
        {"a||b", "a b"},                    // an empty column is skipped
        {"water", "water"},
        {"|", ""},
    };
    StandaloneListBox window(200, 200);
    platform::ListBox list = window.Handle();
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        list.InsertString(-1, c.row);
        expected.push_back(c.spoken);
    }

    AccessibleNode tree = platform::test::AccessibleTreeOf(list);
    EXPECT_EQ(tree.role, "list");
    EXPECT_EQ(ChildNames(tree), expected);
    EXPECT_EQ(ChildRoles(tree), std::vector<std::string>(expected.size(), "list item"));
    for (const AccessibleNode& row : tree.children)
        EXPECT_TRUE(row.selectable) << row.name;
    EXPECT_TRUE(SelectedChildren(tree).empty());

    list.SetCurSel(2);
    EXPECT_EQ(SelectedChildren(platform::test::AccessibleTreeOf(list)), std::vector<int>{2});
    // Rows inserted above the selection move it, and the reader reads the rows as they are now.
    list.InsertString(0, "K|(2)|");
    tree = platform::test::AccessibleTreeOf(list);
    EXPECT_EQ(SelectedChildren(tree), std::vector<int>{3});
    ASSERT_EQ(tree.children.size(), expected.size() + 1);
    EXPECT_EQ(tree.children[0].name, "K (2)");
    EXPECT_EQ(tree.children[3].name, "18 100");
    list.SetCurSel(-1);
    EXPECT_TRUE(SelectedChildren(platform::test::AccessibleTreeOf(list)).empty());
}

TEST(ListBoxAccessibility, ChangesAreAnnouncedToAReader) {
    AccessibilityRecorder reader;
    if (!reader.Listening())
        GTEST_SKIP() << "no accessibility bus; the test runs on one of its own under ctest";
    // Made while a reader listens, as when the program starts with accessibility on.
    StandaloneListBox window(200, 200);
    platform::ListBox list = window.Handle();
    reader.TakeListNotifications();
    const Notification changed{"children changed", "list", ""};

    // A list filled row by row is announced once, when the program is back at its event loop.
    for (const char* row : {"H|(2)|11.19%", "O|(1)|88.81%", "N|(1)|"})
        list.InsertString(-1, row);
    EXPECT_EQ(reader.TakeListNotifications(), std::vector<Notification>{changed});
    EXPECT_EQ(platform::test::AccessibleTreeOf(list).role, "list");
    EXPECT_EQ(ChildNames(platform::test::AccessibleTreeOf(list)),
              (std::vector<std::string>{"H (2) 11.19%", "O (1) 88.81%", "N (1)"}));

    // The program's own selection is announced too; the list has no focus, so no row gets it.
    list.SetCurSel(1);
    EXPECT_EQ(reader.TakeListNotifications(),
              (std::vector<Notification>{{"selection", "list item", "O (1) 88.81%"}}));
    list.SetCurSel(0);
    EXPECT_EQ(reader.TakeListNotifications(),
              (std::vector<Notification>{{"selection removed", "list item", "O (1) 88.81%"},
                                         {"selection", "list item", "H (2) 11.19%"}}));
    list.SetCurSel(0);
    EXPECT_TRUE(reader.TakeListNotifications().empty());

    list.DeleteString(2);
    EXPECT_EQ(reader.TakeListNotifications(), std::vector<Notification>{changed});
    EXPECT_EQ(ChildNames(platform::test::AccessibleTreeOf(list)),
              (std::vector<std::string>{"H (2) 11.19%", "O (1) 88.81%"}));
    list.ResetContent();
    EXPECT_EQ(reader.TakeListNotifications(), std::vector<Notification>{changed});
    EXPECT_TRUE(platform::test::AccessibleTreeOf(list).children.empty());
}

}  // namespace
