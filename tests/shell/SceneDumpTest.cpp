/*
 * Pins down the JSON that the scene and state dumps write. Strings go through `jsonString`, which
 * has to give valid JSON whatever bytes come in. `dumpScene` is run on a small tree built by hand,
 * and `dumpState` on `State` filled from saved texts. Both dumps are checked by searching for
 * pieces of text, so spacing and the order of keys within a piece matter.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestKit.h"
#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Scene.h"
#include "progress/State.h"
#include "shell/SceneDump.h"

namespace {

TEST(SceneDumpTest, JsonStringsEscapeQuotesAndControlsAndKeepOnlyValidUtf8) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"line\nnext\ttab\r", "\"line\\nnext\\ttab\\r\""},
      {std::string("nul\0x", 5), "\"nul\\u0000x\""},
      {"\x01\x1f\x7f", "\"\\u0001\\u001f\\u007f\""},
      {"\xe5\x8a\xa0\xe6\xb2\xb9", "\"\xe5\x8a\xa0\xe6\xb2\xb9\""},
      {"\xf0\x9f\x90\x84", "\"\xf0\x9f\x90\x84\""},
      // A flipped byte in a saved text, cut sequences, overlong forms,
      // surrogates and code points past U+10FFFF never reach the JSON.
      {"13,1\xb3,0", "\"13,1\\ufffd,0\""},
      {"\xe5\x8a", "\"\\ufffd\\ufffd\""},
      {"\xc0\xaf\xe0\x80\xaf", "\"\\ufffd\\ufffd\\ufffd\\ufffd\\ufffd\""},
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},
      {"\xf4\x90\x80\x80x", "\"\\ufffd\\ufffd\\ufffd\\ufffdx\""},
      {"\xff", "\"\\ufffd\""},
  };
  for (const Case& c : cases) EXPECT_EQ(jsonString(c.in), c.out);
}

TEST(SceneDumpTest, NodesReportClassPictureAndDesignPositions) {
  testkit::HeadlessApp app(1600, 960);
  auto root = engine::Layer::create();
  // The root's scale puts the box at 200, 100 on the stage, and the {2, 2} handed to `dumpScene`
  // divides that back to the design position 100, 50. The box's own scale is still reported as 1.
  root->setScale(2);
  auto box = engine::Sprite::create("home_tip_bg.png");
  box->setPosition(100, 50);
  box->setTag(7);
  root->addChild(box);
  auto label = engine::Label::create("say \"hi\"", "Hei", 20);
  label->setPosition(10, 20);
  box->addChild(label);
  auto item = engine::MenuItem::create("btn_help.png", "btn_help.png", nullptr);
  item->setEnabled(false);
  item->setPosition(30, 40);
  auto menu = engine::Menu::create(item);
  menu->setPosition(0, 0);
  root->addChild(menu);

  const std::string json = dumpScene(*root, {2, 2});
  // A match at position 0 means the root comes first. It has no picture and was given no tag,
  // hence null and -1.
  EXPECT_EQ(json.rfind("{\"class\": \"Layer\", \"image\": null, \"tag\": -1", 0), 0u) << json;
  EXPECT_NE(json.find("{\"class\": \"Sprite\", \"image\": \"home_tip_bg.png\", \"tag\": 7, "
                      "\"pos\": [100,50], \"world\": [100,50], \"scale\": [1,1]"),
            std::string::npos)
      << json;
  // The label sits in the box's own space (origin at its bottom-left).
  const engine::Size boxSize = box->getContentSize();
  // The box is placed by its centre, so its left edge is at 100 - width / 2 and the label stands
  // 10 further on. A box 40 wide would put the label at x = 90.
  const std::string labelWorld =
      "\"world\": [" + std::to_string(static_cast<int>(100 - boxSize.width / 2 + 10)) + "," +
      std::to_string(static_cast<int>(50 - boxSize.height / 2 + 20)) + "]";
  EXPECT_NE(json.find(labelWorld), std::string::npos) << labelWorld << "\n" << json;
  EXPECT_NE(json.find("\"text\": \"say \\\"hi\\\"\""), std::string::npos);
  EXPECT_NE(json.find("{\"class\": \"MenuItem\", \"image\": \"btn_help.png\""), std::string::npos);
  EXPECT_NE(json.find("\"enabled\": false"), std::string::npos);
  EXPECT_EQ(json.find("\"enabled\": true"), std::string::npos);  // only menu items have it
}

TEST(SceneDumpTest, StateJsonCarriesEveryMemberByName) {
  State::resetForRun();
  // The four texts are passed levels, level scores, mission scores and tools. The empty second one
  // must still give an array of zeros.
  State::initCross("13,1,0,0", "", "10000,0,0,0", "0,2,0,0");
  State::chooseBottles({1, 3, 0});
  const std::string json = dumpState();
  // Entries with a value pin both name and value; those that are a bare name only require that the
  // member is written.
  for (const char* member : {"\"sWidth\": 0",
                             "\"nameFront\": \"\"",
                             "\"passCross\": \"13,1,0,0\"",
                             "\"hideScore\": \"0,0,0-0,0,0-0,0,0-0,0,0\"",
                             "\"passMissionNum\": 1",
                             "\"allScore\": 10000",
                             "\"isMainMenuClick\": false",
                             "\"crossArray\": [13, 1, 0, 0]",
                             "\"toolArray\": [0, 2, 0, 0]",
                             "\"selectedArray\": [1, 3, 0]",
                             "\"crossScoreArray\": [0, 0",
                             "\"missionScoreArray\": [10000, 0, 0, 0]",
                             "\"hideScoreArray\": [0, 0",
                             "\"sHeight\"",
                             "\"crossScore\": \"\"",
                             "\"missionScore\"",
                             "\"toolNum\"",
                             "\"nowMissionNum\"",
                             "\"nowCrossNum\"",
                             "\"passCrossNum\""}) {
    EXPECT_NE(json.find(member), std::string::npos) << member;
  }
  // `State` is shared by the whole process, so it is cleared again for the tests that follow.
  State::resetForRun();
}

}  // namespace
