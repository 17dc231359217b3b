// Helpers shared by the suites.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Expects Statement to throw ExType whose what() equals Message exactly.
#define EXPECT_THROW_MSG(Statement, ExType, Message)                                 \
  do {                                                                               \
    try {                                                                            \
      Statement;                                                                     \
      ADD_FAILURE() << "expected " #ExType " with \"" << (Message) << "\", got none"; \
    } catch (const ExType& E_) {                                                     \
      EXPECT_EQ(std::string(E_.what()), std::string(Message));                       \
    } catch (const std::exception& E_) {                                             \
      ADD_FAILURE() << "expected " #ExType ", got another exception: " << E_.what(); \
    }                                                                                \
  } while (0)
