// SPDX-License-Identifier: MIT
// The window on whatever screen the test runs with: CTest runs this on a desktop's screen and
// again on a laptop's (1366 x 768), smaller than the designed size.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

#include "gui/Mainform.h"
#include "support/FakePlatform.h"
#include "support/TempDir.h"

TEST(SmallScreen, TheWindowFitsTheScreensFreeArea) {
  TempDir dir;
  FakePlatform platform;
  Tmainform form(platform.Get(), dir.Dir());
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
  const QRect designed(192, 108, 994, 810);
  EXPECT_TRUE(available.contains(form.frameGeometry())) << "on " << available.width() << "x" << available.height();
  if (available.contains(designed)) EXPECT_EQ(form.geometry(), designed);
  else EXPECT_EQ(form.height(), std::min(810, available.height() - (form.frameGeometry().height() - form.height())));
}

TEST(SmallScreen, FittedGeometry) {
  const QMargins frame(1, 30, 1, 1);
  const struct {
    QRect available, expected;
  } rows[] = {
      {QRect(0, 0, 1920, 1080), QRect(192, 108, 994, 810)},     // room: the designed place
      {QRect(0, 0, 1366, 740), QRect(192, 30, 994, 709)},       // a laptop under its panel
      {QRect(0, 0, 1280, 900), QRect(192, 89, 994, 810)},       // the size fits, the place does not
      {QRect(0, 0, 800, 600), QRect(1, 30, 798, 569)},          // smaller every way
      {QRect(1920, 24, 1366, 744), QRect(1921, 54, 994, 713)},  // another screen, with a top panel
  };
  for (const auto& r : rows) {
    const QRect got = Tmainform::FittedGeometry(r.available, frame);
    EXPECT_EQ(got, r.expected) << r.available.x() << "," << r.available.y() << " " << r.available.width() << "x"
                               << r.available.height() << " -> " << got.x() << "," << got.y() << " " << got.width()
                               << "x" << got.height();
    EXPECT_TRUE(r.available.contains(got.marginsAdded(frame)));
  }
}
