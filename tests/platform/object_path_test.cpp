/*
 * Checks how a slash-separated path is resolved to an object in a small fixed tree. One table
 * pairs a path with the tree member it must yield, or with null and the exact problem text, and
 * one loop resolves the rows against the same tree and compares both halves of the result.
 */
#include "platform/object_path.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace pr {
namespace {

GameObject& add(GameObject& parent, const char* name) {
    return parent.add_child(std::make_unique<GameObject>(name));
}

// /a: b (with d), c, b (with e); /x: a (with z).
struct Tree {
    std::vector<std::unique_ptr<GameObject>> roots;
    // Borrowed pointers: the objects belong to roots or to their parents, so these hold only while
    // the tree lives.
    GameObject *a, *b1, *c, *b2, *d, *e, *x, *inner_a, *z;

    Tree() {
        roots.push_back(std::make_unique<GameObject>("a"));
        roots.push_back(std::make_unique<GameObject>("x"));
        a = roots[0].get();
        x = roots[1].get();
        b1 = &add(*a, "b");
        c = &add(*a, "c");
        // A second b under a: "a/b" yields the first, and the index form "a/#2" reaches this one.
        // "a/b/e" fails because the search does not turn back to try it.
        b2 = &add(*a, "b");
        d = &add(*b1, "d");
        e = &add(*b2, "e");
        inner_a = &add(*x, "a");
        // Lies two levels down: the bare "z" finds it at that depth, while "/z" looks at roots
        // alone and fails.
        z = &add(*inner_a, "z");
    }
};

TEST(ObjectPath, EveryFormHasOneMeaning) {
    Tree t;
    const struct {
        const char* path;
        GameObject* Tree::*want;  // null: nothing matches
        const char* problem;
    } cases[] = {
        {"a", &Tree::a, ""},
        {"/a", &Tree::a, ""},
        {"a/b", &Tree::b1, ""},
        {"a/b/d", &Tree::d, ""},
        {"a/#0", &Tree::b1, ""},
        {"a/#2/e", &Tree::e, ""},
        {"a/#01", &Tree::c, ""},
        {"z", &Tree::z, ""},
        {"x/a/z", &Tree::z, ""},
        {"/x/#0/#0", &Tree::z, ""},
        {"a/b/e", nullptr, "'b' has no child named 'e'"},
        {"/z", nullptr, "no root object named 'z'"},
        {"nobody", nullptr, "no object named 'nobody'"},
        {"a/#3", nullptr, "'a' has 3 children, no child 3"},
        {"a/#1x", nullptr, "'#1x' is not a child index"},
        {"a/#-1", nullptr, "'#-1' is not a child index"},
        {"a/#+1", nullptr, "'#+1' is not a child index"},
        {"a/# 1", nullptr, "'# 1' is not a child index"},
        {"a/#", nullptr, "'#' is not a child index"},
        {"a/#99999999999", nullptr, "'#99999999999' is not a child index"},
        {"#0", nullptr, "the path must start with a name"},
        {"a//b", nullptr, "the path has an empty step"},
        {"a/", nullptr, "the path has an empty step"},
        {"/", nullptr, "the path has an empty step"},
        {"", nullptr, "the path has an empty step"},
    };
    for (const auto& c : cases) {
        ObjectPathResult r = resolve_object_path(t.roots, c.path);
        // The member pointer is applied to t only when set, since going through a null one is
        // undefined.
        EXPECT_EQ(r.object, c.want ? t.*c.want : nullptr) << c.path;
        EXPECT_EQ(r.problem, c.problem) << c.path;
    }
}

}  // namespace
}  // namespace pr
