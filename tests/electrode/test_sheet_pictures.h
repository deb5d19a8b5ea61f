// Pictures of a workbook read back (xlsxtest::ReadBack) against the merged areas they sit in.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>

#include "../excel/xlsx_files.h"

// Column and row (from 0) of an address such as "B12".
inline std::pair<int, int> SheetCellAt(const std::string& address) {
  size_t i = 0;
  int col = 0;
  while (i < address.size() && std::isalpha(static_cast<unsigned char>(address[i])))
    col = col * 26 + (address[i++] - 'A' + 1);
  return {col - 1, std::stoi(address.substr(i)) - 1};
}

// Each picture of the sheet fills the merged area its top-left corner lies in, less the
// writer's inset (offset points from the left and the top, shrink points off each size): its
// anchor and extents within a pixel and a half of that room, and its image in the room's
// proportion to within the image's whole pixels.
inline void ExpectPicturesFillTheirAreas(const nlohmann::json& sheet, const std::filesystem::path& book, double offset,
                                         double shrink) {
  constexpr double kEmu = 12700.0, kPixel = 0.75 * kEmu, kSlack = 1.5 * kPixel;
  for (const nlohmann::json& pic : sheet["pictures"]) {
    SCOPED_TRACE(pic.dump());
    const int col = pic["from"][0].get<int>(), row = pic["from"][2].get<int>();
    std::optional<std::string> ref;
    for (const auto& [range, size] : sheet["areas"].items()) {
      const auto lo = SheetCellAt(range.substr(0, range.find(':'))), hi = SheetCellAt(range.substr(range.find(':') + 1));
      if (col >= lo.first && col <= hi.first && row >= lo.second && row <= hi.second) ref = range;
    }
    ASSERT_TRUE(ref.has_value()) << "the picture starts in no merged area";
    SCOPED_TRACE(*ref);
    const auto first = SheetCellAt(ref->substr(0, ref->find(':')));
    EXPECT_EQ(col, first.first);
    EXPECT_EQ(row, first.second);
    EXPECT_NEAR(pic["from"][1].get<double>(), offset * kEmu, kSlack);
    EXPECT_NEAR(pic["from"][3].get<double>(), offset * kEmu, kSlack);
    const double roomW = sheet["areas"][*ref][0].get<double>() - shrink;
    const double roomH = sheet["areas"][*ref][1].get<double>() - shrink;
    EXPECT_NEAR(pic["ext"][0].get<double>(), roomW * kEmu, kSlack);
    EXPECT_NEAR(pic["ext"][1].get<double>(), roomH * kEmu, kSlack);
    const std::optional<std::string> png = xlsxtest::ZipEntry(book, pic["image"].get<std::string>());
    ASSERT_TRUE(png.has_value());
    const auto [w, h] = xlsxtest::PngSize(*png);
    ASSERT_TRUE(w > 0 && h > 0);
    // A whole pixel more or less on the shorter side.
    const double ratio = static_cast<double>(w) / h, room = roomW / roomH;
    EXPECT_NEAR(ratio, room, room / std::min(w, h) + 1e-9) << w << " x " << h;
  }
}

// What a captured picture shows stands whole in it, with a rim of at least 3% on every side,
// and centred.
inline void ExpectDrawnWholeAndCentred(const xlsxtest::Drawn& d) {
  ASSERT_GT(d.width, 0);
  ASSERT_GE(d.left, 0) << "nothing drawn";
  const int mx = d.width * 3 / 100, my = d.height * 3 / 100;
  EXPECT_GE(d.left, mx);
  EXPECT_LE(d.right, d.width - 1 - mx);
  EXPECT_GE(d.top, my);
  EXPECT_LE(d.bottom, d.height - 1 - my);
  EXPECT_NEAR((d.left + d.right) / 2.0, d.width / 2.0, mx);
  EXPECT_NEAR((d.top + d.bottom) / 2.0, d.height / 2.0, my);
}
