#pragma once
// The game screen: one level being played. It owns the physics world, the
// bodies' owner, the contact listener and the level builder; the actors, the
// head-up display and the overlays live in its node tree. Nothing changes the
// world inside the step: the contact rules only queue bodies and send events,
// and bodies leave through `bodies`, unmade after the step.
//
// One job a file: GameCR.cpp builds and resets the level, GameInput.cpp
// reads the touches and aims, GameFrame.cpp runs the frame loop and brings the
// verdict, GamePowers.cpp holds the bottles' powers, the cannon and the tool,
// GameEvents.cpp answers the bus and pauses and resumes.

#include <box2d/box2d.h>

#include <array>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Label.h"
#include "engine/Menu.h"
#include "engine/Sprite.h"
#include "game/Aiming.h"
#include "pieces/PieceKind.h"
#include "shell/LayerContainer.h"
#include "shell/ReplayLink.h"

class EventManager;
class PageScrollLayer;
class MyContactListener;
class Baby;
class GameUpSprite;
class ScoreShow;
class TargetCR;
class BulletsCR;
class HideGameCR;
class Bodies;
class ReplayWatch;

class GameCR : public LayerContainer {
 public:
  GameCR();
  ~GameCR() override;
  // The level's background and sky, the screen's largest pictures: the
  // switch here fetches them while the loading picture shows.
  static std::vector<std::string> backdropPictures();

  void get(const std::string& text) override;
  // Ends the level's event registrations and empties the world; done as the
  // screen leaves the tree, and again harmlessly.
  virtual void clear();
  void onExit() override;
  virtual void initBg();
  virtual void initPhysics();
  virtual void initOther();
  virtual void back();
  virtual void checkMove();
  virtual void checkResult();
  virtual void addScore(engine::Vec2 point, int n);
  virtual void showHideGame();
  virtual void goFail();
  virtual void readyThrow();
  virtual void pause();
  virtual void continues();
  virtual void resetGame();
  virtual void shot();
  virtual void initTool();
  virtual void bottleSeparate();
  virtual void bottleUpgrade();
  virtual void bottleGoPoint(engine::Vec2 point);
  virtual void addToolBullet(engine::MenuItem* button);

  void update(float dt) override;
  void ccTouchesBegan(const std::vector<engine::Touch*>& touches) override;
  void ccTouchesMoved(const std::vector<engine::Touch*>& touches) override;
  void ccTouchesEnded(const std::vector<engine::Touch*>& touches) override;
  void ccTouchesCancelled(const std::vector<engine::Touch*>& touches) override;
  void draw(engine::RenderContext& ctx, const engine::Affine& toWorld) override;

  EventManager* eventManager = nullptr;
  engine::Ref<engine::Sprite> worldLayer;
  engine::Ref<engine::Sprite> scrollContent;
  engine::Ref<engine::Sprite> playField;
  engine::Ref<engine::Sprite> bottleLayer;
  engine::Ref<PageScrollLayer> scrollLayer;
  engine::Ref<engine::Menu> toolMenu;
  std::unique_ptr<b2World> world;
  // Declared after the world, so it goes first.
  std::unique_ptr<Bodies> bodies;
  std::unique_ptr<MyContactListener> contactListener;
  engine::Ref<Baby> baby;
  engine::Ref<GameUpSprite> gameUpSprite;
  engine::Ref<ScoreShow> scoreShow;
  engine::Ref<TargetCR> targetCR;
  engine::Ref<BulletsCR> bulletsCR;
  engine::Ref<HideGameCR> hideGameCR;
  int score = 10000;

  // The screen's state in parts; the flags that may be true together are
  // said once, in `flagClash`.
  //
  // The view: where it stands, where it glides to, and the glide's steps.
  struct View {
    float targetScale = 1, viewScale = 1;
    float targetX = 0, viewX = 0;
    float targetY = 0, viewY = 0;
    float baseY = -200;
    // Where the bottle was when the view last followed it.
    float lastCheckX = 0, lastCheckY = 0;
    float zoomStep = 0.01f;
    float liftStep = 4;
  } view;

  // The fingers and what they do: touchMode 1 is a pull on the bottle, 2 a
  // swipe of the view, 0 neither.
  struct Input {
    int touchStartX = 0;
    int touchMode = 0;
    float pinchStartDistance = 0, pinchDistance = 0;
    // The fingers down on the game screen, by touch id (-1: free). A screen
    // sends each finger's events on their own, so a pinch is two fingers
    // down at once, not two touches in one call.
    struct Finger {
      int id = -1;
      engine::Vec2 at;
    };
    std::array<Finger, 2> fingers{};
    // The bottle is in the hand, taken by a finger.
    bool isAiming = false;
    // The finger has moved beyond a tap's slop since it went down.
    bool isPulling = false;
    // Where the finger holding the bottle went down and the view's scale
    // then: the pull is measured from there, so the zoom-out under a still
    // finger cannot move the aim.
    engine::Vec2 touchDownPoint;
    float touchDownScale = 1;
  } input;

  // The bottle thrown, from the release until the throw ends.
  struct Flight {
    bool hasThrown = false;
    bool isFlying = false;
    bool isBottleGone = false;
    // The highest point of the flight so far, for the trail.
    bool hasApex = false;
    engine::Vec2 apexPoint;
    engine::Vec2 lastBottlePoint;
    // The powers of this throw: used, or still to use with a tap.
    bool isSeparateDone = false, isUpgradeDone = false;
    bool isSplitOneLanded = false, isSplitTwoLanded = false;
    bool canGoPoint = false;
    bool isToolFlying = false;
    bool isPaoHit = false;
  } flight;

  // How the level ends.
  struct Verdict {
    bool isFailing = false;
    bool isWinPending = false;
    bool isOver = false;
  } verdict;

  // The attempt as a whole.
  struct Attempt {
    // The level is built; touches before that are ignored.
    bool isSetUp = false;
    bool isPaused = false;
    bool isToolLevel = false;
    bool isToolUsed = false;
    bool isHideGameShown = false;
    bool removePaoPending = false;
  } attempt;

  // The first pair of flags found true together that never may be, or
  // nullptr: kept by the tests after every frame they play.
  const char* flagClash() const;

  // The fixed aiming geometry (see game/Aiming.h), in play-field points.
  static constexpr engine::Vec2 kAimCentre = aiming::kAimCentre;
  static constexpr engine::Vec2 kReleaseCentre = aiming::kReleaseCentre;
  static constexpr float kStep = 0.016f;
  static constexpr engine::Vec2 kRestPoint{176, 312};
  // A finger that moved no further than this since touch-down is a tap.
  static constexpr float kTapSlop = 3;
  static constexpr float kPullStart = aiming::kPullStart, kPullFull = aiming::kPullFull;

  // The aim point, in the clamp box, for a pull of the finger in play-field
  // points: the bottle goes the way the finger went, farther for a longer
  // pull, and the arm pose that holds it there is read back into an aim point.
  engine::Vec2 aimForPull(engine::Vec2 pull) const;
  // The other way round: the pull whose aim point is `aim` (exact inside the
  // arm's reach), for tools that search the aim box.
  engine::Vec2 pullForAim(engine::Vec2 aim) const;
  // Where the arm's tip holds the bottle for aim point `aim`.
  engine::Vec2 tipForAim(engine::Vec2 aim) const;

  // The cannon's stone from beside a cannon at `cannon` (play-field points),
  // with its one push toward the thrower. Shared with the level checker.
  static b2Body* launchStone(b2World& world, engine::Node& playField, engine::Vec2 cannon);

  engine::Menu* getStopMenu() const { return stopMenu.get(); }

  // Physics steps run since the level started: the clock a run's touches keep.
  int stepsRun = 0;
  // This level's run as a link carries it: the touches recorded as they come,
  // or the run being watched.
  replay::Run run;
  // The link of the run once it is won; empty when it could not be replayed
  // (a spent tool is not part of a run).
  std::string shareLink() const;
  // A recorded touch, taken as a finger's would be.
  void playTouch(const replay::TouchEvent& e);
  bool isWatching() const { return watch != nullptr; }
  // Set before the game screen is asked for: its level plays `run` rather
  // than the player's touches. The level and bottles are the caller's to set.
  static void requestWatch(replay::Run run);
  // The player touched the screen while watching: the run holds and asks
  // whether to stop.
  void offerStopWatching();

 private:
  // Builds the level's pieces and bottles and starts play: the same for a new
  // screen and for a restart.
  void startLevel();
  // Asks for a body to leave (see Bodies).
  void destroyPiece(b2Body* body);
  void freeCow(b2Body* cow);
  // Takes the bodies struck since the last look. Between throws only cows
  // count, each with its verdict; during a flight health pictures break too
  // and the verdict waits for the end of the throw.
  void takeStruck(bool inFlight);
  // Takes away the split halves that touched the ground board.
  void takeLandedHalves();
  void startSettleChecks();
  void stopSettleChecks();
  void setInput(bool on);
  bool isPaoPresent() const;
  void stopPao();
  // Wins the level: adds `bonus`, saves the score and shows the result.
  void win(int bonus);
  float structureSideX() const;
  // Enables every piece whose kind is not listed.
  void enablePiecesExcept(std::span<const int> kept, bool enabled);
  // A thrown tool bottle stills every piece but these; once it is gone, every
  // piece but these moves again (the queued bottles stay still).
  static constexpr int kStillUnderTool[] = {piece::Monster, piece::PlainBottle, piece::SteerBottle,
                                            piece::Ground};
  static constexpr int kKeptByTool[] = {piece::Monster,    piece::PlainBottle, piece::SteerBottle,
                                        piece::FastBottle, piece::SplitBottle, piece::ToolBottle,
                                        piece::Ground};
  engine::Sprite* bottleSprite() const;
  // Where a press takes the bottle, in the world layer's points.
  engine::Rect grabArea(const engine::Sprite& bottle) const;
  // The thrower's shoulder in play-field points; the aiming turns about it.
  engine::Vec2 shoulder() const;
  // Stops the level where it stands (the pause without its screen); false
  // when it is decided or already held.
  bool holdLevel();
  // The stop and tool buttons; off once the level is decided.
  void setHeadUpEnabled(bool on);
  // Moves the shown view so that no screen edge goes past the painted world.
  void keepViewOnPicture();
  // Turns and stretches the arm for aim point `p` and puts the bottle at its tip.
  void aimAt(engine::Vec2 p);
  // The badge of the tool button: tools of this mission owned.
  void showToolCount();
  // Puts the bottle back in the resting hand, as before the touch.
  void restBottle();
  // Keeps `fingers` up to date: new ids take a free place when `down`, known
  // ones move; returns how many fingers are down.
  int noteFingers(const std::vector<engine::Touch*>& touches, bool down);
  void forgetFingers(const std::vector<engine::Touch*>& touches);
  int fingersDown() const;
  float fingerGap() const;

  // The touch handlers proper; the engine's calls reach them unless a run is
  // being watched, a replay's always.
  void takeBegan(const std::vector<engine::Touch*>& touches);
  void takeMoved(const std::vector<engine::Touch*>& touches);
  void takeEnded(const std::vector<engine::Touch*>& touches);
  void takeCancelled(const std::vector<engine::Touch*>& touches);
  // Where a touch is, on the grid a run keeps (so a replay uses the very
  // numbers the player's touch did).
  static engine::Vec2 touchAt(const engine::Touch& t);
  // Adds a touch to `run`, by finger slot; one no slot holds had no effect.
  void noteTouch(const engine::Touch& t, replay::Phase phase);
  // A pull's moves only turn the arm until the release, which aims anew: a
  // run keeps one in this many steps to show the pull.
  static constexpr int kMoveSpacing = 12;
  int lastMoveStep = 0;
  std::unique_ptr<ReplayWatch> watch;
  engine::Ref<engine::Node> stopOffer;

  engine::Ref<engine::Menu> stopMenu;
  engine::Ref<engine::Label> toolCount;
  // The painted world (background and sky) in worldLayer points.
  engine::Rect painted;
  // The sky above the background, and the room a lob keeps below the top edge.
  static constexpr float kSkyHeight = 960;
  static constexpr float kTopMargin = 40;
  // Reused every frame so the frame loop does not allocate.
  std::vector<b2Body*> struck;
  std::vector<b2Body*> landed;
};
