#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ShellKit.h"
#include "shell/EventManager.h"

namespace {

using shellkit::LogLayer;
using shellkit::LogSprite;

class EventManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { bus->initArray(); }
  EventManager* bus = EventManager::instance();
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, DeliversInRegistrationOrderOncePerRegistration) {
  auto a = engine::make<LogSprite>("a", &log);
  auto b = engine::make<LogSprite>("b", &log);
  auto other = engine::make<LogSprite>("other", &log);
  bus->addReg("e", a.get());
  bus->addReg("e", b.get());
  bus->addReg("f", other.get());
  bus->addReg("e", a.get());
  bus->send("e", "7", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:7", "b:7", "a:7"}));

  // One removeReg takes only the older of the two equal pairs.
  log.clear();
  bus->removeReg("e", a.get());
  bus->send("e", "8", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"b:8", "a:8"}));
  EXPECT_EQ(bus->countRegistrations("e"), 2);
}

TEST_F(EventManagerTest, RemoveRegNeedsTheExactNameAndTheSameReceiver) {
  auto a = engine::make<LogSprite>("a", &log);
  auto b = engine::make<LogSprite>("b", &log);
  bus->addReg("helpClose", a.get());
  struct Case {
    const char* name;
    EventReceiver* receiver;
  };
  for (Case c : {Case{"helpClose", b.get()}, Case{"HelpClose", a.get()}, Case{"helpClos", a.get()},
                 Case{"nothing", nullptr}}) {
    bus->removeReg(c.name, c.receiver);
    EXPECT_EQ(bus->countRegistrations("helpClose"), 1) << c.name;
  }
  std::string name = "helpClose";  // a different object with the same text
  bus->removeReg(name, a.get());
  EXPECT_EQ(bus->countRegistrations("helpClose"), 0);
  bus->send("helpClose", "0", 1);  // nobody left: nothing happens
  EXPECT_TRUE(log.empty());
}

TEST_F(EventManagerTest, RegistrationKeepsAReceiverAlive) {
  auto a = engine::make<LogSprite>("a", &log);
  bus->addReg("e", a.get());
  LogSprite* raw = a.get();
  a.reset();  // the bus now holds the only reference
  bus->send("e", "1", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
  bus->removeReg("e", raw);
}

// Removes its own registration and drops the last other reference inside
// get(), then keeps using itself: the bus must hold it until get() returns.
class Leaver : public SpriteContainer {
 public:
  Leaver(std::vector<std::string>* l, engine::Ref<Leaver>* self) : log(l), selfRef(self) {}
  void get(const std::string& text) override {
    EventManager::instance()->removeReg("helpClose", this);
    selfRef->reset();
    name = "leaver";  // touches the object after every outside reference is gone
    log->push_back(name + ":" + text);
  }
  std::string name;
  std::vector<std::string>* log;
  engine::Ref<Leaver>* selfRef;
};

TEST_F(EventManagerTest, AReceiverMayRemoveItselfInsideGet) {
  engine::Ref<Leaver> leaver;
  leaver = engine::make<Leaver>(&log, &leaver);
  auto parent = engine::make<LogSprite>("parent", &log);
  parent->addChild(leaver);
  bus->addReg("helpClose", leaver.get());
  leaver->removeFromParent(true);  // only our Ref and the bus's remain
  bus->send("helpClose", "0", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"leaver:0"}));
  EXPECT_EQ(bus->countRegistrations("helpClose"), 0);
  EXPECT_FALSE(leaver);
  bus->send("helpClose", "0", 1);  // a second one reaches nobody
  EXPECT_EQ(log.size(), 1u);
}

class Adder : public SpriteContainer {
 public:
  Adder(std::vector<std::string>* l, engine::Ref<LogSprite> late) : log(l), later(late) {}
  void get(const std::string& text) override {
    log->push_back("adder:" + text);
    if (later) EventManager::instance()->addReg("e", later.get());
    later.reset();
  }
  std::vector<std::string>* log;
  engine::Ref<LogSprite> later;
};

TEST_F(EventManagerTest, ARegistrationAddedDuringDeliveryIsReached) {
  auto late = engine::make<LogSprite>("late", &log);
  auto adder = engine::make<Adder>(&log, late);
  bus->addReg("e", adder.get());
  bus->send("e", "3", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"adder:3", "late:3"}));
}

class Relay : public LayerContainer {
 public:
  explicit Relay(std::vector<std::string>* l) : log(l) {}
  void get(const std::string& text) override {
    log->push_back("relay:" + text);
    EventManager::instance()->send("gameContinue", "1", 0);
    log->push_back("relay-done");
  }
  std::vector<std::string>* log;
};

TEST_F(EventManagerTest, NestedSendRunsToItsEndFirstAndBothFamiliesReceive) {
  auto relay = engine::make<Relay>(&log);
  auto game = engine::make<LogLayer>("game", &log);
  auto after = engine::make<LogSprite>("after", &log);
  bus->addReg("helpClose", relay.get());
  bus->addReg("gameContinue", game.get());
  bus->addReg("helpClose", after.get());
  bus->send("helpClose", "0", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"relay:0", "game:1", "relay-done", "after:0"}));
}

}  // namespace
