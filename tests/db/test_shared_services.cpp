#include <gtest/gtest.h>
TEST(SharedServicesDb, Placeholder) {}
