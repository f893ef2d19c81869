// A loop over a list the registry computes passes whatever the list holds,
// nothing included: a registry that lost a kind's routes, or a build that
// could run none of them, would leave every test of that kind green without
// one formula run. A test takes such a list through NonEmpty, which fails it
// on an empty list and hands the list on unchanged.
#pragma once

#include <gtest/gtest.h>

#include <iterator>
#include <source_location>
#include <string_view>

namespace velmora::testing {

// Takes and returns the list by value: `for (x : NonEmpty(f(), ...))` would
// otherwise hold a reference to f()'s temporary, which is gone before the
// loop's first pass. The failure names the caller's line.
template <class List>
List NonEmpty(List list, std::string_view what, std::source_location where = std::source_location::current()) {
  if (std::empty(list)) {
    ADD_FAILURE_AT(where.file_name(), where.line()) << what << ": empty, so a loop over it checks nothing";
  }
  return list;
}

}  // namespace velmora::testing
