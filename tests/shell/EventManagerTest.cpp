#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "ShellKit.h"
#include "engine/Director.h"
#include "engine/Scene.h"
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

// A receiver that leaves the running tree hears nothing more, whichever of
// the two families it is, even when it leaves during a delivery.
TEST_F(EventManagerTest, LeavingTheTreeEndsEveryRegistration) {
  testkit::HeadlessApp app(800, 480);
  auto scene = engine::Scene::create();
  engine::Director::getInstance().runWithScene(scene);
  auto sprite = engine::make<LogSprite>("sprite", &log);
  auto layer = engine::make<LogLayer>("layer", &log);
  auto stays = engine::make<LogSprite>("stays", &log);
  for (SpriteContainer* s : {sprite.get(), stays.get()}) {
    bus->addReg("e", s);
    bus->addReg("f", s);
  }
  bus->addReg("e", layer.get());
  scene->addChild(sprite);
  scene->addChild(layer);
  scene->addChild(stays);
  sprite->removeFromParent(true);
  bus->send("e", "1", 0);
  EXPECT_EQ(log, (std::vector<std::string>{"stays:1", "layer:1"}));
  EXPECT_EQ(bus->countRegistrations("f"), 1);

  log.clear();
  struct Leaver : SpriteContainer {
    engine::Node* who = nullptr;
    void get(const std::string&) override { who->removeFromParent(true); }
  };
  auto leaver = engine::make<Leaver>();
  leaver->who = layer.get();
  bus->addReg("g", leaver.get());
  bus->addReg("g", layer.get());
  bus->send("g", "2", 0);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(bus->countRegistrations("e"), 1);
  engine::Director::getInstance().runWithScene(nullptr);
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

// Runs a step of its own inside get(), after writing down what it got.
class Actor : public SpriteContainer {
 public:
  Actor(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void get(const std::string& text) override {
    log->push_back(name + ":" + text);
    if (act) std::exchange(act, nullptr)();
  }
  std::string name;
  std::vector<std::string>* log;
  std::function<void()> act;  // runs once
};

TEST_F(EventManagerTest, ADeliveryReachesEveryRegistrationStillThereAtItsTurn) {
  // Four receivers under "e"; the first one changes the list while the
  // delivery runs, and a second send shows what the list became.
  struct Case {
    const char* name;
    std::function<void(EventManager*, Actor* const*)> change;  // receivers a b c d
    std::vector<std::string> first;
    std::vector<std::string> second;
  };
  const Case cases[] = {
      {"a removes itself: b is not skipped",
       [](EventManager* m, Actor* const* r) { m->removeReg("e", r[0]); },
       {"a:1", "b:1", "c:1", "d:1"},
       {"b:2", "c:2", "d:2"}},
      {"a removes c: c misses this one",
       [](EventManager* m, Actor* const* r) { m->removeReg("e", r[2]); },
       {"a:1", "b:1", "d:1"},
       {"a:2", "b:2", "d:2"}},
      {"a removes b and itself: c and d both come",
       [](EventManager* m, Actor* const* r) {
         m->removeReg("e", r[1]);
         m->removeReg("e", r[0]);
       },
       {"a:1", "c:1", "d:1"},
       {"c:2", "d:2"}},
      {"a adds b again: the new registration is reached by this send too, at the end",
       [](EventManager* m, Actor* const* r) { m->addReg("e", r[1]); },
       {"a:1", "b:1", "c:1", "d:1", "b:1"},
       {"a:2", "b:2", "c:2", "d:2", "b:2"}},
      {"a removes d and adds it back: the new one comes at the end",
       [](EventManager* m, Actor* const* r) {
         m->removeReg("e", r[3]);
         m->addReg("e", r[3]);
       },
       {"a:1", "b:1", "c:1", "d:1"},
       {"a:2", "b:2", "c:2", "d:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    bus->initArray();
    engine::Ref<Actor> actors[4];
    Actor* raw[4];
    for (int i = 0; i < 4; ++i) {
      actors[i] = engine::make<Actor>(std::string(1, static_cast<char>('a' + i)), &log);
      raw[i] = actors[i].get();
      bus->addReg("e", raw[i]);
    }
    actors[0]->act = [this, &c, &raw] { c.change(bus, raw); };
    bus->send("e", "1", 1);
    EXPECT_EQ(log, c.first);
    log.clear();
    bus->send("e", "2", 1);
    EXPECT_EQ(log, c.second);
    EXPECT_EQ(bus->countRegistrations("e"), static_cast<int>(c.second.size()));
  }
}

TEST_F(EventManagerTest, ANestedSendSeesRemovalsOfTheOuterOneAndKeepsItsOrder) {
  // a's get sends "f"; f's receiver removes c from "e" while "e" is still
  // being delivered: the outer delivery goes on to b and d, not c.
  auto a = engine::make<Actor>("a", &log);
  auto b = engine::make<Actor>("b", &log);
  auto c = engine::make<Actor>("c", &log);
  auto d = engine::make<Actor>("d", &log);
  auto f = engine::make<Actor>("f", &log);
  for (Actor* r : {a.get(), b.get(), c.get(), d.get()}) bus->addReg("e", r);
  bus->addReg("f", f.get());
  a->act = [this] { bus->send("f", "9", 1); };
  f->act = [this, &c] { bus->removeReg("e", c.get()); };
  bus->send("e", "1", 1);
  EXPECT_EQ(log, (std::vector<std::string>{"a:1", "f:9", "b:1", "d:1"}));
  EXPECT_EQ(bus->countRegistrations("e"), 3);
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
