#pragma once
// A function meant for the tests alone (a hook a test sets, an observer of
// what a window or module holds) is declared with this mark, or lives in a
// namespace `testing` (ui::testing, data::testing). The mark is an ABI tag:
// it reaches the symbol ("[abi:testing]"), where the test that checks that
// nothing the programs build is out of their reach reads it; nothing else
// tells a test seam from code a program should run.
#define CVN_PARA_PRUEBAS [[gnu::abi_tag("testing")]]
