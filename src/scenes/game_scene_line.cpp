// The game scene's backdrop, header, score line, status line, daily box and the
// panels over the board (intro, bonus, result banner, praise, stage clear), and the
// controller's references to them.
#include "frontend/mode_image.h"
#include "game/main.h"
#include "scenes/game_scene_parts.h"

namespace tf::scenes::game_parts {
namespace {

// The banner's top edge lies 10 units below its position, clear of the header.
constexpr float kBannerPivotY = 1 + 10.0f / 130.0f;

const char* ModeCaption(GameMode mode) {
    switch (mode) {
        case GameMode::Classic: return "TARGET";
        case GameMode::Timed: return "TIME";
        case GameMode::Move: return "MOVES";
        case GameMode::OneStage: break;
    }
    return "";
}

}  // namespace

Backdrop BuildBackdrop(Engine& e) {
    GameObject* cameraGo = MakeObject(e, nullptr, "Main Camera", {0, 0, -10});
    auto* camera = cameraGo->AddComponent<Camera>();
    camera->backgroundColor = Rgba(14, 16, 48);

    SpriteRenderer* bg = MakeSprite(e, nullptr, "Background", art::Background(), {0, 0, 200}, {"Background", 0});
    bg->gameObject()->AddComponent<ScalesWithView>();
    // 646 wide: inside the 649.8 units every window shows across, so the frame is whole.
    MakeSprite(e, nullptr, "Board Panel",
               art::RoundedRect(646, 646, 28, Rgba(255, 255, 255, 22), Rgba(255, 255, 255, 50), 3), {0, 0, 150},
               {"Background", 1});

    // The board takes every press that nothing above it takes (a release off its
    // cells is refused by the board itself), so whatever covers it takes a tap by
    // being above it.
    GameObject* boardSurface = MakeObject(e, nullptr, "Board Surface", {0, 0, 150});
    auto* surface = boardSurface->AddComponent<PressSurface>();
    surface->size = {100000, 100000};
    surface->sortingLayer = "Background";
    surface->sortingOrder = 2;

    GameObject* canvas = MakeObject(e, nullptr, "Canvas", {0, 0, 0});
    return {bg->gameObject(), canvas, boardSurface};
}

ScoreLine BuildScoreLine(Engine& e, GameObject* canvas, GameMode mode) {
    ScoreLine line;
    // ---- header: an opaque shelf above the board, in front of the blocks and the
    // result banner, behind the score line. Blocks dropping in and banners flying
    // down come out from under its lower edge instead of crossing the score line.
    MakeSprite(e, canvas, "Header", art::HeaderBand(700, 260), {0, kHeaderBottom, 0}, {"Foreground", 20});
    MakeSprite(e, canvas, "Header Top", art::Solid(Rgba(12, 16, 54), 700, 900), {0, kHeaderBottom + 260 + 449, 0},
               {"Foreground", 20});

    // ---- score line: the mode box on the left and the score box on the right, each
    // with a caption; the Classic stage sits at the top between the corner buttons.
    // The mode box's object stands at the middle of the line and draws its panel to
    // the left, so in OneStage the score box, moved to the mode box's place, is centred.
    Look box{"UI", 0}, onBox{"UI", 3};
    line.modeGo = MakeObject(e, canvas, "Mode Box", {0, kLineY, 0});
    Image* modePanel = MakeImage(e, line.modeGo, "Mode Panel", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                 {-kBoxX, 0, 0}, box);
    GameObject* modePanelGo = modePanel->gameObject();
    MakeText(e, modePanelGo, "Mode Caption", ModeCaption(mode), {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox, TextAlign::Left);
    Image* modeIcon = MakeImage(e, modePanelGo, "Mode Icon", art::IconSprite(art::Icon::Classic, 46), {-kBoxW / 2 + 42, -6, 0}, onBox);
    line.modeImage = modeIcon->gameObject()->AddComponent<ModeImage>();
    line.modeImage->targetSprite = art::IconSprite(art::Icon::Classic, 46);
    line.modeImage->timeSprite = art::IconSprite(art::Icon::Timed, 46);
    line.modeImage->moveSprite = art::IconSprite(art::Icon::Move, 46);
    line.modeNumber = MakeText(e, modePanelGo, "Mode Number", "", {-kBoxW / 2 + 78, -6, 0}, 44, Color::White(), onBox,
                               TextAlign::Left);

    Image* stageBox = MakeImage(e, canvas, "Stage Box", art::RoundedRect(210, 62, 31, kBoxFill, kBoxBorder, 3), {0, kTopRowY, 0}, box);
    line.stageGo = stageBox->gameObject();
    MakeText(e, line.stageGo, "Stage Caption", "STAGE", {-14, 0, 0}, 19, kCaption, onBox, TextAlign::Right);
    line.stageText = MakeText(e, line.stageGo, "Stage Number", "1", {0, 0, 0}, 36, Color::White(), onBox, TextAlign::Left);

    Image* scoreBox = MakeImage(e, canvas, "Score Box", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                {kBoxX, kLineY, 0}, box);
    line.scoreGo = scoreBox->gameObject();
    MakeText(e, line.scoreGo, "Score Caption", "SCORE", {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox, TextAlign::Left);
    // The flying numbers land 22 below the score's centre, inside the box's lower
    // half, and shrink to nothing there; the best sits in the upper corner, away from them.
    line.scoreText = MakeText(e, line.scoreGo, "Score Number", "0", {0, -6, 0}, 46, Color::White(), onBox);
    MakeText(e, line.scoreGo, "Best Caption", "BEST", {34, 31, 0}, 19, kCaption, onBox, TextAlign::Right);
    line.bestText = MakeText(e, line.scoreGo, "Best Number", "0", {42, 31, 0}, 22, kGold, onBox, TextAlign::Left);

    // ---- the status line under the board: the selected group's size and worth
    line.tagPanel = MakeImage(e, canvas, "Selection Tag Panel", art::RoundedRect(330, 52, 26, kBoxFill, kBoxBorder, 2),
                              {0, kTagY, 0}, box)->gameObject();
    line.tag = MakeText(e, canvas, "Selection Tag", "", {0, kTagY, 0}, 28, Color::White(), onBox);

    // The daily board's date and par, in the right-hand box's place: a daily game moves
    // the score box from the middle of the line to the left to make room for it.
    Image* dailyBox = MakeImage(e, canvas, "Daily Box", art::RoundedRect(kBoxW, kBoxH, 26, kBoxFill, kBoxBorder, 3),
                                {kBoxX, kLineY, 0}, box);
    line.dailyGo = dailyBox->gameObject();
    line.dailyDate = MakeText(e, line.dailyGo, "Daily Date", "", {-kBoxW / 2 + 20, 31, 0}, 19, kCaption, onBox, TextAlign::Left);
    line.par = MakeText(e, line.dailyGo, "Par Number", "", {0, -6, 0}, 40, kGold, onBox);
    line.dailyGo->SetActive(false);
    return line;
}

Panels BuildPanels(Engine& e, GameObject* canvas) {
    Panels panels;
    Image* info = MakeImage(e, canvas, "Stage Info", art::RoundedRect(560, 320, 44, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                            {0, 40, -5}, {"UI", 10});
    panels.info = info->gameObject();
    TextLabel* l1 = MakeText(e, panels.info, "Line1", "", {0, 90, 0}, 46, Color::White(), {"UI", 11});
    TextLabel* l2 = MakeText(e, panels.info, "Line2", "", {0, 0, 0}, 38, kCaption, {"UI", 11});
    TextLabel* l3 = MakeText(e, panels.info, "Line3", "", {0, -90, 0}, 60, kGold, {"UI", 11});
    for (TextLabel* l : {l1, l2, l3}) l->outline = Rgba(20, 10, 60, 200);
    panels.info->SetActive(false);

    // The bonus panel over the upper board and the praise over the lower board never
    // meet, though a praise may still be fading when the bonus panel opens.
    Image* bonus = MakeImage(e, canvas, "Bonus Panel", art::RoundedRect(520, 170, 40, Rgba(40, 30, 100, 235), Rgba(255, 255, 255, 90), 4),
                             {0, 190, -5}, {"UI", 10});
    panels.bonus = bonus->gameObject();
    MakeText(e, panels.bonus, "Bonus Score", "", {0, 34, 0}, 42, kGold, {"UI", 11})->outline = Rgba(20, 10, 60, 200);
    MakeText(e, panels.bonus, "Remain Block", "", {0, -36, 0}, 32, Color::White(), {"UI", 11});
    panels.bonus->SetActive(false);

    // The banner hangs from its position: resting at y 380 it fills the space just
    // under the header instead of lying across the score line, and on its way down
    // it slides out from behind the header.
    Image* banner = MakeImage(e, canvas, "Result Banner", art::Lettering("", 600, 150, Color::White(), Color{0, 0, 0, 1}),
                              {0, 760, -6}, {"Foreground", 5});
    banner->usesOwnPivot = true;
    banner->SetPivot({0.5f, kBannerPivotY});
    panels.banner = banner;

    Image* praise = MakeImage(e, canvas, "Praise", art::Lettering("Good!", 560, 150, kGold, Rgba(120, 20, 60)), {0, kPraiseY, -6},
                              {"UI", 13});
    panels.praise = praise;
    praise->gameObject()->SetActive(false);

    Image* stageClear = MakeImage(e, canvas, "Stage Clear Icon", art::IconSprite(art::Icon::Star, 58, kGold), {-224, 386, -6}, {"UI", 14});
    panels.stageClear = stageClear->gameObject();
    MakeText(e, panels.stageClear, "Clear Caption", "CLEAR", {0, -3, 0}, 12, Rgba(120, 60, 0), {"UI", 15});
    panels.stageClear->SetActive(false);
    return panels;
}

void WireToController(Main* main, const Backdrop& backdrop, const ScoreLine& line, const Panels& panels) {
    main->bonusScoreGo = panels.bonus;
    main->stageInfoGo = panels.info;
    main->stageClearGo = panels.stageClear;
    main->bgObject = backdrop.background;
    main->scoreText = line.scoreText;
    main->bestText = line.bestText;
    main->modeImage = line.modeImage;
    main->modeNumberText = line.modeNumber;
    main->stageText = line.stageText;
    main->modeGo = line.modeGo;
    main->stageGo = line.stageGo;
    main->scoreGo = line.scoreGo;
    main->resultImageGo = panels.banner;
    main->dailyGo = line.dailyGo;
    main->dailyDateText = line.dailyDate;
    main->parText = line.par;
    main->extraPopImageGo = panels.praise;
    main->goodSprite = art::Lettering("Good!", 460, 130, kGold, Rgba(150, 40, 10));
    main->excellentSprite = art::Lettering("Excellent!", 560, 140, Rgba(120, 230, 255), Rgba(20, 40, 140));
    main->awesomeSprite = art::Lettering("Awesome!", 560, 140, Rgba(255, 140, 220), Rgba(110, 20, 90));
    main->unbelievableSprite = art::Lettering("Unbelievable!", 600, 140, Rgba(170, 255, 120), Rgba(20, 90, 30));
    main->clearTextSprite = art::Lettering("STAGE CLEAR!", 600, 130, kGold, Rgba(150, 60, 0));
    main->failedTextSprite = art::Lettering("FAILED", 520, 130, Rgba(255, 120, 140), Rgba(100, 10, 40));
    main->nomoremoveTextSprite = art::Lettering("NO MORE MOVES", 620, 120, Rgba(255, 190, 110), Rgba(110, 40, 0));
    main->timeoverTextSprite = art::Lettering("TIME OVER", 560, 130, Rgba(255, 190, 110), Rgba(110, 40, 0));
}

}  // namespace tf::scenes::game_parts
