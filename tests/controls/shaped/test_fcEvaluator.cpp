/*
 * Tests TfcEvaluator::Evaluate, which turns a text of non-negative integers joined by +, -, * and
 * / into an int. One suite checks the results: division truncates toward zero, * and / bind
 * tighter than + and -, and runs of the same precedence go left to right. A second suite checks
 * which of two exceptions each bad text raises, and the exact message where one is given.
 * EInvalidOperation covers a disallowed character, division by zero and int overflow.
 * EConvertError covers a text that does not split into numbers and operators. A last test feeds
 * random texts and accepts only a value or one of those two exceptions.
 */
#include "controls/shaped/fcEvaluator.h"
#include "platform/core/Exceptions.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// One input text and the int Evaluate must return for it.
struct ValueCase {
    const char* text;
    int value;
};

class EvaluatorValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(EvaluatorValue, Computes)
{
    // The text is streamed after the check so that a failing row names its input.
    EXPECT_EQ(TfcEvaluator::Evaluate(QString::fromUtf8(GetParam().text)), GetParam().value) << GetParam().text;
}

// '149/2' gives 74 and '0-7/2' gives 0 - 3 = -3, so division truncates toward zero.
// '0-2147483647-1' reaches INT_MIN because every step stays in range.
INSTANTIATE_TEST_SUITE_P(Expressions, EvaluatorValue,
                         ::testing::Values(ValueCase{"42", 42}, ValueCase{"  7 ", 7}, ValueCase{"149/2", 74},
                                           ValueCase{"74 / 2", 37}, ValueCase{"2+3*4", 14}, ValueCase{"2*3+4", 10},
                                           ValueCase{"10-4-3", 3},
                                           ValueCase{"2 - 1 - 2 - 1", -2},   // left to right, one operation at a time
                                           ValueCase{"2 * 3 + 12 * 3", 42},  // "2 * 3" is not folded inside "12 * 3"
                                           ValueCase{"100/7*7", 98}, ValueCase{"3-10/2", -2}, ValueCase{"0-7/2", -3},
                                           ValueCase{"3 - 5 - 1", -3},  // a negative result is an operand again
                                           ValueCase{"2147483647", std::numeric_limits<int>::max()},
                                           ValueCase{"0-2147483647-1", std::numeric_limits<int>::min()}));

// Which of the two exception types a malformed text must raise.
enum class Fails { Operation, Conversion };

// A malformed text, the exception kind it must raise and, when message is non-null, the exact
// message.
struct ErrorCase {
    const char* text;
    Fails kind;
    const char* message;  // nullptr: any message
};

class EvaluatorError : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(EvaluatorError, Raises)
{
    const ErrorCase& c = GetParam();
    const QString text = QString::fromUtf8(c.text);
    try {
        TfcEvaluator::Evaluate(text);
        // Reaching this line means nothing was thrown; any other exception type escapes both
        // handlers and gtest reports it as a failure.
        ADD_FAILURE() << c.text << " evaluated";
    } catch (const EInvalidOperation& e) {
        EXPECT_EQ(c.kind, Fails::Operation) << c.text;
        if (c.message) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
    } catch (const EConvertError& e) {
        // The conversion message is printed on a mismatch but never compared.
        EXPECT_EQ(c.kind, Fails::Conversion) << c.text << ": " << e.Message().toStdString();
    }
}

// Expected message for texts rejected for a disallowed character, such as letters, a dot, a tab or
// parentheses.
const char* const kOnlyAlpha = "Only alpha characters \"+\", \"-\", \"x\", and \"/\" are allowed.";

// '5/(0)' fails on the parentheses rather than the division. In '0-2147483647-1/0-1' the 1/0 is
// evaluated before the subtractions pass INT_MIN, so division by zero is reported. '2147483648',
// one past INT_MAX, fails as a conversion.
INSTANTIATE_TEST_SUITE_P(
    Malformed, EvaluatorError,
    ::testing::Values(
        ErrorCase{"WIDTH", Fails::Operation, kOnlyAlpha}, ErrorCase{"1.5", Fails::Operation, kOnlyAlpha},
        ErrorCase{"2\t+ 3", Fails::Operation, kOnlyAlpha}, ErrorCase{"(1)", Fails::Operation, kOnlyAlpha},
        ErrorCase{"5/0", Fails::Operation, "Divide By Zero Error"}, ErrorCase{"5/(0)", Fails::Operation, kOnlyAlpha},
        ErrorCase{"1 + 10/0", Fails::Operation, "Divide By Zero Error"},
        ErrorCase{"2147483647+1", Fails::Operation, nullptr}, ErrorCase{"65536*65536", Fails::Operation, nullptr},
        ErrorCase{"0-2147483647-2", Fails::Operation, nullptr},
        ErrorCase{"0-2147483647-1/0-1", Fails::Operation, "Divide By Zero Error"},
        ErrorCase{"", Fails::Conversion, nullptr}, ErrorCase{"   ", Fails::Conversion, nullptr},
        ErrorCase{"-5", Fails::Conversion, nullptr}, ErrorCase{"5-", Fails::Conversion, nullptr},
        ErrorCase{"1 2", Fails::Conversion, nullptr}, ErrorCase{"3 * * 4", Fails::Conversion, nullptr},
        ErrorCase{"1,2", Fails::Conversion, nullptr}, ErrorCase{"+", Fails::Conversion, nullptr},
        ErrorCase{"99999999999", Fails::Conversion, nullptr}, ErrorCase{"2147483648", Fails::Conversion, nullptr}));

// Any text at all ends in a value or one of the two errors, never in a fault.
TEST(Evaluator, ArbitraryTextNeverFaults)
{
    // Besides valid characters, the alphabet holds the comma, 'x' and a space, so successes and
    // both error paths all occur.
    const std::string alphabet = "0123456789+-*/, x";
    unsigned seed = 12345;
    for (int n = 0; n < 3000; ++n) {
        // Unsigned arithmetic wraps, so the fixed seed gives the same 3000 texts on every run.
        seed = seed * 1103515245u + 12345u;
        std::string s;
        // With a 32-bit unsigned, the top five bits give lengths 0 to 31, so empty text is among
        // the inputs.
        const int len = int(seed >> 27);
        for (int i = 0; i < len; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += alphabet[(seed >> 16) % alphabet.size()];
        }
        // Both handlers are empty: only a crash or a third exception type fails this test.
        try {
            TfcEvaluator::Evaluate(QString::fromStdString(s));
        } catch (const EInvalidOperation&) {
        } catch (const EConvertError&) {
        }
    }
}

}  // namespace
