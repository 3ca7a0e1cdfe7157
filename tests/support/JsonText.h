#pragma once
// A program's JSON output read as JSON: the tests check values, not the spelling of the
// text. A text that does not parse fails the test that reads it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <string>

inline QJsonObject ParseJson(const std::string& text)
{
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
    EXPECT_TRUE(json.isObject()) << text;
    return json.object();
}
