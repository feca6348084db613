/*
 * Checks how content files become templates, live objects and data assets, and what is reported
 * when they are wrong. The small component and asset classes name their fields and operations in
 * Describe, and the YAML in the tests sets those fields by name. The fixture writes a few
 * templates that others build on; a test adds its own files before the first load, because what
 * has been read, or found broken, is kept. Good content is checked through the fields, references
 * and bindings of the objects made from it, and bad content through the logged message and the
 * null result.
 */
#include <gtest/gtest.h>

#include "engine/scene/fields.h"
#include "engine_fixture.h"
#include "support/log_guard.h"

namespace Zestory {
namespace {

// The names given in Describe are the keys that a template may use; another key under Label, such
// as "kye", is an error with its line.
class Label : public Component {
public:
    std::string key;
    Color color;
    void Describe(Fields& fields) override {
        fields.Value("key", key);
        fields.Value("color", color);
    }
};
ZESTORY_COMPONENT(Label);

class Clicker : public Component {
public:
    // Written in a template as text such as Popup.Confirm. The component and its operation are
    // looked up while the template is built, so a misspelt operation is reported then and not at
    // the first click.
    Binding onClick;
    bool interactable = true;
    void Describe(Fields& fields) override {
        fields.Value("onClick", onClick);
        fields.Value("interactable", interactable);
    }
};
ZESTORY_COMPONENT(Clicker);

// Fails while a template describes it, as a component's own code may.
class Boiling : public Component {
public:
    // The exception does not reach the caller of Instantiate. Its text is logged after the name of
    // the file, without a line number, and the result is null.
    void Describe(Fields&) override { throw std::runtime_error("the pot boiled over"); }
};
ZESTORY_COMPONENT(Boiling);

enum class Mood { Calm, Angry };
// These are the words a template may use for the mood. The message for a wrong word lists them in
// this order: "not one of: Calm, Angry".
constexpr EnumName MoodNames[] = {{"Calm", int(Mood::Calm)}, {"Angry", int(Mood::Angry)}};

// A plain record and no component: it is filled as an element of a list through its own Describe.
// A field left out keeps its initial value, so {kind: gems} has the amount 0.
struct Reward {
    std::string kind;
    int amount = 0;
    void Describe(Fields& fields) {
        fields.Value("kind", kind);
        fields.Value("amount", amount);
    }
};

class Popup : public Component {
public:
    // Given as a path from the popup's object, where "." is that object itself. The object found
    // must have a Label, or the template is refused.
    Ref<Label> message;
    Ref<SceneObject> icon;
    float delay = 0.5f;
    Mood mood = Mood::Calm;
    std::vector<Reward> rewards;
    int confirmed = 0;
    // Starts at a value that no binding here passes, so that a call to SetQuality shows.
    int quality = -1;
    std::string selected;
    // Tells a live popup from a prototype or a sleeping one: it stays 0 until the object is first
    // active in a scene.
    int createdCount = 0;

    void Describe(Fields& fields) override {
        // Required makes a template that leaves the message out an error, while an Optional field
        // that is left out stays empty.
        fields.Required("message", message);
        fields.Optional("icon", icon);
        fields.Value("delay", delay);
        fields.Enum("mood", mood, MoodNames);
        fields.Value("rewards", rewards);
        fields.Operation("Confirm", &Popup::Confirm);
        fields.Operation("SetQuality", &Popup::SetQuality);
        fields.Operation("Select", &Popup::Select);
    }
    void Confirm() { ++confirmed; }
    void SetQuality(int value) { quality = value; }
    void Select(const std::string& value) { selected = value; }

protected:
    void Created() override { ++createdCount; }
};
ZESTORY_COMPONENT(Popup);

class Catalogue : public DataAsset {
public:
    std::vector<Reward> items;
    std::shared_ptr<const Template> prefab;
    std::shared_ptr<const TextAsset> notes;
    // Lets one catalogue lead to another, and so also lets two of them form a cycle, which loading
    // has to refuse.
    std::shared_ptr<const Catalogue> next;
    // A data asset belongs to no tree of objects in which a path could be looked up. Leaving this
    // field out is fine; giving it a value is an error.
    Ref<SceneObject> shownAt;
    void Describe(Fields& fields) override {
        fields.Value("items", items);
        fields.Required("prefab", prefab);
        fields.Optional("notes", notes);
        fields.Optional("next", next);
        fields.Optional("shownAt", shownAt);
    }
};
ZESTORY_DATA_ASSET(Catalogue);

// Holds assets for a component, to show that a template reaches the same loaded asset as a direct
// call to Load.
class Holder : public Component {
public:
    std::shared_ptr<const TextAsset> notes;
    std::shared_ptr<const Catalogue> catalogue;
    void Describe(Fields& fields) override {
        fields.Optional("notes", notes);
        fields.Optional("catalogue", catalogue);
    }
};
ZESTORY_COMPONENT(Holder);

struct Templates : Testing::SceneFixture {
    Templates() {
        files.Write("UI/Paragraph.yaml", "Label: {key: none, color: '#FFFFFF'}\n");
        files.Write("UI/MainButton.yaml", "Label: {key: ok}\nClicker: {}\n");
        files.Write("UI/Popup.yaml", "Body:\n  Title: {use: UI/Paragraph, key: title}\n");
        // Uses another template and adds to it. Body exists there already, so the two are merged:
        // Title stays and the four children given here join it. The key delay stands outside Popup
        // and goes to the one component that has such a field. The three bindings cover an
        // operation without an argument, with a number and with a text.
        files.Write("LeavePopup.yaml", R"(use: UI/Popup
Popup: {message: Body/Message, mood: Angry, rewards: [{kind: gold, amount: 5}, {kind: gems}]}
delay: 2
Body:
  Message: {use: UI/Paragraph, key: leave_question}
  Leave:   {use: UI/MainButton, key: leave, onClick: Popup.Confirm}
  Quality: {use: UI/MainButton, onClick: Popup.SetQuality(2)}
  Logs:    {use: UI/MainButton, onClick: 'Popup.Select("Error")', active: false}
)");
    }
};

TEST_F(Templates, UseWithOverridesBuildsOneTreeWithBoundOperations) {
    SceneObject* popup = scene.Instantiate("LeavePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Name(), "LeavePopup");
    auto* p = popup->GetComponent<Popup>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->createdCount, 1);
    EXPECT_EQ(p->delay, 2.0f) << "a field key sets the one component that has it";
    EXPECT_EQ(p->mood, Mood::Angry);
    ASSERT_EQ(p->rewards.size(), 2u);
    EXPECT_EQ(p->rewards[0].kind, "gold");
    EXPECT_EQ(p->rewards[0].amount, 5);
    EXPECT_EQ(p->rewards[1].amount, 0);

    EXPECT_EQ(popup->Find("Body/Title")->GetComponent<Label>()->key, "title") << "the used template's child";
    Label* message = popup->Find("Body/Message")->GetComponent<Label>();
    EXPECT_EQ(message->key, "leave_question");
    // The white comes from UI/Paragraph, whose '#FFFFFF' gives full opacity as well; LeavePopup
    // changes just the key.
    EXPECT_EQ(message->color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(p->message.Get(), message) << "references point into the instance";
    EXPECT_EQ(popup->Find("Body/Leave")->GetComponent<Label>()->key, "leave");

    popup->Find("Body/Leave")->GetComponent<Clicker>()->onClick.Invoke();
    popup->Find("Body/Quality")->GetComponent<Clicker>()->onClick.Invoke();
    const Binding& logs = popup->Find("Body/Logs")->GetComponent<Clicker>()->onClick;
    // The button is inactive, yet its binding still calls the popup on the root.
    logs.Invoke();
    EXPECT_EQ(p->confirmed, 1);
    EXPECT_EQ(p->quality, 2);
    EXPECT_EQ(p->selected, "Error");
    EXPECT_EQ(logs.ComponentName(), "Popup");
    EXPECT_EQ(logs.OperationName(), "Select");
    EXPECT_FALSE(popup->Find("Body/Logs")->ActiveSelf());
}

// A component named over a used template's own changes that one, and a layer is any of 0 to 31.
// A bound operation's text reads around the spaces a writer leaves, and refuses what it cannot read.
TEST(Bindings, TheirTextReadsAroundSpacesAndRefusesTheRest) {
    using Argument = Binding::Argument;
    // Spaces may stand around the whole text, before the bracket and inside it, but not within a
    // name, so "Sh op.Pick" is refused. So are an open bracket, a number with letters after it, an
    // empty class name, and 3000000000, which is above the largest 32-bit int, 2147483647.
    const struct {
        const char* text;
        const char* operation;  // null: refused
        Argument argument;
    } cases[] = {
        {"  Shop.BuyAll  ", "BuyAll", {}},
        {"Shop.Pick( 2 )", "Pick", 2},
        {"\tShop.Pick (-7)", "Pick", -7},
        {"Shop.Say( 'hi there' )", "Say", std::string("hi there")},
        {"Shop.Pick(2", nullptr, {}},
        {"Shop.Pick(2x)", nullptr, {}},
        {"Shop.Pick(3000000000)", nullptr, {}},
        {".Pick", nullptr, {}},
        {"Sh op.Pick", nullptr, {}},
    };
    for (const auto& c : cases) {
        std::string component, operation;
        Argument argument;
        const bool read = Binding::ParseText(c.text, component, operation, argument);
        EXPECT_EQ(read, c.operation != nullptr) << c.text;
        // After a refusal the three outputs are not compared; callers should go by the result
        // alone.
        if (!c.operation) continue;
        EXPECT_EQ(component + "." + operation, std::string("Shop.") + c.operation) << c.text;
        EXPECT_EQ(argument, c.argument) << c.text;
    }
}

TEST_F(Templates, AComponentOverAUsedOnesChangesItAndLayersRunFromZeroTo31) {
    files.Write("Over.yaml", "use: UI/Paragraph\nLabel: {key: over}\nlayer: 31\n");
    SceneObject* over = scene.Instantiate("Over");
    ASSERT_NE(over, nullptr);
    // A second Label beside the used one would also give the right key on one of them, so the
    // number of labels is checked first.
    ASSERT_EQ(over->GetComponents<Label>().size(), 1u);
    EXPECT_EQ(over->GetComponent<Label>()->key, "over");
    EXPECT_EQ(over->GetComponent<Label>()->color, (Color{1, 1, 1, 1})) << "the used template's colour stays";
    EXPECT_EQ(over->layer, 31);
    files.Write("Ground.yaml", "Label: {}\nlayer: 0\n");
    ASSERT_NE(scene.Instantiate("Ground"), nullptr);
    EXPECT_EQ(scene.Instantiate("Ground")->layer, 0);
}

// A transform's rotation is written in degrees; a rect transform given over a used template's
// plain one keeps the pose that the used template set, but for the place across and up, which
// its anchors now give.
TEST_F(Templates, APoseIsWrittenInDegreesAndARectTransformOverAUsedOneKeepsIt) {
    files.Write("Posed.yaml", "Label: {}\nposition: [1, 2, 3]\nrotation: [0, 90, 0]\nscale: [2, 3, 4]\n");
    files.Write("Rect.yaml", "use: Posed\nRectTransform: {sizeDelta: [10, 20]}\n");
    for (const char* name : {"Posed", "Rect"}) {
        SceneObject* made = scene.Instantiate(name);
        ASSERT_NE(made, nullptr) << name;
        const Transform& t = made->GetTransform();
        // Posed keeps (1, 2, 3). In Rect the 1 and 2 give way to what the anchors yield, which is
        // 0 here, and the depth of 3 stays.
        EXPECT_EQ(t.LocalPosition(), t.AsRect() ? Vec3(0, 0, 3) : Vec3(1, 2, 3)) << name;
        EXPECT_EQ(t.LocalScale(), Vec3(2, 3, 4)) << name;
        // Turning forward, (0, 0, 1), by 90 degrees around the upright axis gives (1, 0, 0). The
        // tolerance allows for the rounding in the rotation.
        const Vec3 forward = t.TransformDirection(Axis::Forward);
        EXPECT_NEAR(forward.x, 1, 1e-5f) << name << ": a quarter turn of yaw faces right";
        EXPECT_NEAR(forward.z, 0, 1e-5f) << name;
    }
    SceneObject* made = scene.Instantiate("Rect");
    const RectTransform* rect = made->GetRectTransform();
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->SizeDelta(), Vec2(10, 20));
    EXPECT_NE(made->GetComponent<Label>(), nullptr) << "the other components stay";
    // The prototype's own rect transform is its object's too, as look-ups of it expect.
    const SceneObject* prototype = resources.LoadTemplate("Rect")->Root();
    EXPECT_EQ(&prototype->GetTransform().Object(), prototype);
    EXPECT_NE(prototype->GetComponent<Label>(), nullptr);
}

TEST_F(Templates, APrototypeAnswersLookUpsWithoutRunningAndIsReadOnce) {
    auto popup = resources.LoadTemplate("LeavePopup");
    ASSERT_NE(popup, nullptr);
    const Popup* prototype = popup->GetComponent<Popup>();
    ASSERT_NE(prototype, nullptr);
    // The prototype has its components and can be asked for them, but it is in no scene, so
    // Created has not run.
    EXPECT_EQ(prototype->createdCount, 0);

    // The new text has no Popup. If the file were read a second time, the look-up below would find
    // none.
    files.Write("LeavePopup.yaml", "Label: {}\n");
    SceneObject* made = scene.Instantiate("LeavePopup");
    ASSERT_NE(made, nullptr);
    EXPECT_NE(made->GetComponent<Popup>(), nullptr) << "the file was read once, when first used";
    EXPECT_EQ(scene.Instantiate("Nothing/Here"), nullptr) << "a missing template is null, silently";
}

TEST_F(Templates, CopyingALiveSubtreeRemapsReferencesIntoTheCopy) {
    SceneObject* popup = scene.Instantiate("LeavePopup");
    ASSERT_NE(popup, nullptr);
    SceneObject& other = scene.CreateObject("other");
    // Points the original at an object outside its own tree, as the counterpart to message, which
    // points inside it.
    popup->GetComponent<Popup>()->icon = Ref<SceneObject>(other);
    SceneObject& copy = scene.Clone(*popup);
    auto* p = copy.GetComponent<Popup>();
    EXPECT_EQ(p->message.Get(), copy.Find("Body/Message")->GetComponent<Label>());
    EXPECT_EQ(p->icon.Get(), &other) << "a reference outside the subtree stays";
    // The copied button must call the copied popup. A binding still tied to the original would
    // raise the original's count and leave this one at 0.
    copy.Find("Body/Leave")->GetComponent<Clicker>()->onClick.Invoke();
    EXPECT_EQ(p->confirmed, 1);
    EXPECT_EQ(popup->GetComponent<Popup>()->confirmed, 0);
}

TEST_F(Templates, AnInactiveCopyIsCreatedOnlyWhenActivated) {
    files.Write("Hidden.yaml", "active: false\nPopup: {message: Caption}\nCaption: {Label: {}}\n");
    SceneObject* hidden = scene.Instantiate("Hidden");
    ASSERT_NE(hidden, nullptr);
    // The component exists and can be found, but its Created waits for the first activation.
    EXPECT_EQ(hidden->GetComponent<Popup>()->createdCount, 0);
    hidden->SetActive(true);
    EXPECT_EQ(hidden->GetComponent<Popup>()->createdCount, 1);
}

// A template saved with a byte-order mark reads as one without, down to one that holds nothing else.
TEST_F(Templates, AByteOrderMarkIsLeftOutOfATemplate) {
    files.Write("Marked.yaml", "\xEF\xBB\xBFPopup: {message: Caption}\nCaption: {Label: {}}\n");
    SceneObject* marked = scene.Instantiate("Marked");
    ASSERT_NE(marked, nullptr);
    EXPECT_NE(marked->GetComponent<Popup>(), nullptr);
    // One of nothing but the mark is refused as an empty one is.
    files.Write("OnlyMarked.yaml", "\xEF\xBB\xBF");
    Testing::ExpectLogError refused("OnlyMarked.yaml:1: a template is a map of components, fields and children");
    EXPECT_EQ(scene.Instantiate("OnlyMarked"), nullptr);
    EXPECT_EQ(refused.Count(), 1);
}

TEST_F(Templates, DataAssetsHoldRecordsTemplatesAndTexts) {
    files.Write("Texts/Notes.txt", "\xEF\xBB\xBFhello");
    files.Write("Data/Second.yaml", "asset: Catalogue\nprefab: UI/Paragraph\n");
    files.Write("Data/Shop.yaml",
                "asset: Catalogue\nitems:\n  - {kind: gold, amount: 3}\nprefab: LeavePopup\nnotes: Texts/Notes\n"
                "next: Data/Second\n");
    auto shop = resources.Load<Catalogue>("Data/Shop");
    ASSERT_NE(shop, nullptr);
    ASSERT_EQ(shop->items.size(), 1u);
    EXPECT_EQ(shop->items[0].amount, 3);
    EXPECT_EQ(shop->notes->text, "hello") << "without its byte-order mark";
    // Follows two links: Second was loaded because Shop names it, and it loaded its own prefab. A
    // template gives its path without the extension, just as it is asked for.
    EXPECT_EQ(shop->next->prefab->ResourcePath(), "UI/Paragraph");
    EXPECT_EQ(shop, resources.Load<Catalogue>("Data/Shop")) << "loaded once";
    EXPECT_EQ(resources.Load<Catalogue>("Data/Missing"), nullptr);

    files.Write("Uses.yaml", "Holder: {catalogue: Data/Shop, notes: Texts/Notes}\n");
    SceneObject* user = scene.Instantiate("Uses");
    ASSERT_NE(user, nullptr);
    // Comparing the pointers shows that the template was given the catalogue already loaded, not a
    // second one with equal contents.
    EXPECT_EQ(user->GetComponent<Holder>()->catalogue, shop);
}

struct Mistake {
    // Becomes part of the test's name, so it must be unique in the list and hold nothing but
    // letters, digits and underscores.
    const char* name;
    // Pairs of a path below content/ and the text to write there. They are added to the fixture's
    // own files, so a mistake may use UI/Paragraph and the like.
    std::vector<std::pair<std::string, std::string>> files;
    std::string broken;    // the template to instantiate
    std::string expected;  // "file:line: message" (a part of it)
};

class TemplateMistakes : public Templates, public ::testing::WithParamInterface<Mistake> {};

TEST_P(TemplateMistakes, GiveOneErrorWithFileAndLineAndNoObject) {
    const Mistake& m = GetParam();
    for (const auto& [file, text] : m.files) files.Write(file, text);
    // In place before the first try, and counted after the second: two tries must log one message
    // between them.
    Testing::ExpectLogError expected(m.expected);
    // An equal number of roots afterwards shows that a failed build leaves no half-made object in
    // the scene.
    const std::size_t before = scene.RootCount();
    EXPECT_EQ(scene.Instantiate(m.broken), nullptr);
    EXPECT_EQ(scene.Instantiate(m.broken), nullptr) << "a broken template stays broken, quietly";
    EXPECT_EQ(expected.Count(), 1);
    EXPECT_EQ(scene.RootCount(), before);
}

// The same mistakes, with the files parsed on other threads first: the same one error, once.
TEST_P(TemplateMistakes, GiveTheSameErrorWhenParsedAhead) {
    const Mistake& m = GetParam();
    for (const auto& [file, text] : m.files) files.Write(file, text);
    Testing::ExpectLogError expected(m.expected);
    // The reading may now happen on another thread while the first Instantiate asks for the same
    // template. Whichever comes first, the message must appear once.
    resources.ParseTemplatesAhead({m.broken});
    EXPECT_EQ(scene.Instantiate(m.broken), nullptr);
    EXPECT_EQ(scene.Instantiate(m.broken), nullptr);
    // Parsing is stopped before the messages are counted, so that a late one from another thread
    // could not slip past the check.
    resources.StopParsingAhead();
    EXPECT_EQ(expected.Count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Content, TemplateMistakes,
    ::testing::Values(
        Mistake{
            "UnknownComponent", {{"A.yaml", "Label: {}\nLabl: {key: x}\n"}}, "A", "A.yaml:2: unknown component 'Labl'"},
        Mistake{"UnknownComponentValue", {{"A.yaml", "\nLabl: 3\n"}}, "A", "A.yaml:2: unknown component 'Labl'"},
        Mistake{"UnknownField", {{"A.yaml", "Label:\n  kye: x\n"}}, "A", "A.yaml:2: Label has no field 'kye'"},
        Mistake{"UnknownShortField", {{"A.yaml", "Label: {}\nsize: 3\n"}}, "A", "A.yaml:2: no component of 'A'"},
        // A child with components of its own is no misspelt component: its field is what is wrong.
        Mistake{"UnknownShortFieldOfAChild",
                {{"A.yaml", "Label: {}\nB:\n  Label: {}\n  size: 3\n"}},
                "A",
                "A.yaml:4: no component of 'B' has a field 'size'"},
        Mistake{"UnknownOperation",
                {{"A.yaml", "Popup: {message: .}\nLabel: {}\nB:\n  Clicker: {onClick: Popup.Confrim}\n"}},
                "A",
                "A.yaml:4: Popup has no operation 'Confrim'"},
        Mistake{"WrongArgument",
                {{"A.yaml", "Popup: {message: .}\nLabel: {}\nClicker: {onClick: Popup.Confirm(3)}\n"}},
                "A",
                "A.yaml:3: Popup.Confirm takes no argument"},
        Mistake{"MissingRequiredReference",
                {{"A.yaml", "Label: {}\nPopup: {delay: 1}\n"}},
                "A",
                "A.yaml:2: Popup needs 'message'"},
        Mistake{"ReferenceToNothing",
                {{"A.yaml", "Popup:\n  message: Body/Nothing\n"}},
                "A",
                "A.yaml:2: no object 'Body/Nothing'"},
        Mistake{"ReferenceToWrongComponent",
                {{"A.yaml", "Popup: {message: B}\nB: {}\n"}},
                "A",
                "A.yaml:1: 'B' has no Label"},
        Mistake{"UseCycle",
                {{"A.yaml", "use: B\n"}, {"B.yaml", "Label: {}\nC: {use: A}\n"}},
                "A",
                "B.yaml:2: templates use each other in a cycle: A -> B -> A"},
        Mistake{
            "LayerAbove31", {{"A.yaml", "Label: {}\nlayer: 32\n"}}, "A", "A.yaml:2: a layer is a number from 0 to 31"},
        Mistake{
            "LayerBelow0", {{"A.yaml", "Label: {}\nlayer: -1\n"}}, "A", "A.yaml:2: a layer is a number from 0 to 31"},
        Mistake{"BadYaml", {{"A.yaml", "Label: {key: x}\nBody: [unclosed\n"}}, "A", "A.yaml:3: bad YAML"},
        Mistake{"RepeatedKey",
                {{"A.yaml", "Label: {}\nBody:\n  Label: {}\n  Label: {}\n"}},
                "A",
                "A.yaml:4: 'Label' is given twice"},
        Mistake{"KeyNotAName", {{"A.yaml", "Label: {}\n? [a, b]\n: x\n"}}, "A", "A.yaml:2: a key must be a name"},
        Mistake{"PathLeavesContent",
                {{"A.yaml", "Label: {}\nB: {use: ../../etc/passwd}\n"}},
                "A",
                "A.yaml:2: the path '../../etc/passwd' leaves content/"},
        Mistake{"UnknownAsset",
                {{"A.yaml", "Holder: {notes: Texts/Missing}\n"}},
                "A",
                "A.yaml:1: unknown asset 'Texts/Missing'"},
        Mistake{"UnknownTemplate", {{"A.yaml", "use: UI/Nothing\n"}}, "A", "A.yaml:1: unknown template 'UI/Nothing'"},
        Mistake{"BadEnum",
                {{"A.yaml", "Label: {}\nPopup: {message: ., mood: Sleepy}\n"}},
                "A",
                "A.yaml:2: 'Sleepy' is not one of: Calm, Angry"},
        Mistake{"BrokenUsedTemplate",
                {{"A.yaml", "X: {use: B}\n"}, {"B.yaml", "Label: {key: [1, 2]}\n"}},
                "A",
                "B.yaml:1: expected a single value"},
        Mistake{"RotationOfTwoAngles",
                {{"A.yaml", "Label: {}\nrotation: [0, 90]\n"}},
                "A",
                "A.yaml:2: expected Euler angles in degrees: [x, y, z]"},
        Mistake{"NumberTooLargeForItsField",
                {{"A.yaml", "Label: {}\nPopup: {message: ., rewards: [{kind: gold, amount: 3000000000}]}\n"}},
                "A",
                "A.yaml:2: the number 3000000000 is out of range"},
        Mistake{"BindingWithoutItsClass",
                {{"A.yaml", "Popup: {message: .}\nLabel: {}\nClicker: {onClick: Confirm}\n"}},
                "A",
                "A.yaml:3: expected Class.Operation, Class.Operation(number) or Class.Operation(\"text\")"},
        Mistake{"UsedChildUsingAnother",
                {{"A.yaml", "use: B\nC: {use: B}\n"}, {"B.yaml", "Label: {}\nC: {Label: {}}\n"}},
                "A",
                "A.yaml:2: 'C' comes from the used template and cannot use another"},
        Mistake{"SecondTransform",
                {{"A.yaml", "RectTransform: {}\nTransform: {}\n"}},
                "A",
                "A.yaml:2: every object has a Transform already"},
        Mistake{"DataAssetAsTemplate", {{"A.yaml", "asset: Catalogue\n"}}, "A", "A.yaml:1: this file is a data asset"},
        Mistake{"ComponentThatFails", {{"A.yaml", "Label: {}\nBoiling: {}\n"}}, "A", "A.yaml: the pot boiled over"}),
    [](const ::testing::TestParamInfo<Mistake>& info) { return std::string(info.param.name); });

// The objects, components, labels' keys and references of a tree, one line each.
std::string Outline(const SceneObject& object, const std::string& indent = "") {
    std::string text = indent + object.Name() + (object.ActiveSelf() ? "" : " (inactive)") + ":";
    // Listed in the object's own order, so that two trees with the same components in another
    // order give different text.
    for (std::size_t i = 0; i < object.ComponentCount(); ++i)
        text += " " + std::string(object.GetComponentAt(i).TypeName());
    if (const Label* label = object.GetComponent<Label>()) text += " key=" + label->key;
    // Names the object that the reference leads to. An address would differ from one build to the
    // next even for equal trees.
    if (const Popup* popup = object.GetComponent<Popup>())
        text += " message=" + (popup->message ? popup->message->Object().Name() : std::string("none"));
    text += "\n";
    // Children follow in their order, two spaces further in, so the text shows the shape of the
    // tree as well.
    for (std::size_t i = 0; i < object.ChildCount(); ++i) text += Outline(object.GetChild(i), indent + "  ");
    return text;
}

// Many templates that share what they use, built in the list's order with their files parsed
// on other threads meanwhile, come out as they do when each is parsed as it is built.
TEST_F(Templates, TemplatesParsedAheadBuildTheSameTrees) {
    std::vector<std::string> list;
    for (int i = 0; i < 40; ++i) {
        const std::string name = "Many/T" + std::to_string(i);
        list.push_back(name);
        // Forty templates share seven others by i % 7: T0, T7 and T14, for example, use Shared0.
        // The same files are therefore wanted several times while the others are being parsed.
        files.Write(name + ".yaml", "use: UI/Popup\nPopup: {message: Body/M}\nBody:\n  M: {use: UI/Paragraph, key: m" +
                                        std::to_string(i) + "}\n  B: {use: Many/Shared" + std::to_string(i % 7) +
                                        "}\n");
    }
    for (int i = 0; i < 7; ++i)
        files.Write("Many/Shared" + std::to_string(i) + ".yaml",
                    "use: UI/MainButton\nkey: shared" + std::to_string(i) + "\nInner: {use: UI/Paragraph}\n");
    // No file is written for this one. It must come out as nothing both ways and must not upset
    // the parsing of the rest.
    list.push_back("Many/Missing");

    const auto outlines = [&](bool ahead) {
        // New resources for each run, because templates kept from an earlier run would leave
        // nothing to parse.
        Resources fresh{files.Content(), loop};
        if (ahead) fresh.ParseTemplatesAhead(list);
        std::string all;
        for (const std::string& path : list)
            if (auto made = fresh.LoadTemplate(path)) all += Outline(*made->Root());
        fresh.StopParsingAhead();
        return all;
    };
    const std::string each = outlines(false);
    // Makes sure that there is something to compare: two empty outlines would be equal too.
    // Shared6 is used by T6, T13 and others, so its key must occur.
    EXPECT_NE(each.find("key=shared6"), std::string::npos) << each;
    // The threads may finish in another order each time, so the comparison with the unthreaded
    // result is repeated.
    for (int turn = 0; turn < 5; ++turn) EXPECT_EQ(outlines(true), each) << "turn " << turn;
}

TEST_F(Templates, PathsThatLeaveContentAreRefused) {
    // Written beside content/, so the file does exist and a null result below means that the path
    // was refused, not that nothing was found.
    files.Write("../secret.txt", "no");
    {
        Testing::ExpectLogError expected("resource path leaves content/");
        EXPECT_EQ(resources.LoadText("../secret"), nullptr);
        EXPECT_EQ(resources.LoadText("/etc/hostname"), nullptr);
        EXPECT_EQ(expected.Count(), 2);
    }
    // Leads from inside content/ to the folder above it. "Link/secret" has no ".." in it, so the
    // text of the path alone would not give it away.
    std::filesystem::create_directory_symlink(files.root, files.Content() / "Link");
    Testing::ExpectLogError expected("resource path leaves content/");
    EXPECT_EQ(resources.LoadText("Link/secret"), nullptr) << "a link pointing outside does not count as inside";
    EXPECT_EQ(expected.Count(), 1);
    EXPECT_EQ(resources.LoadText("Texts/Missing"), nullptr) << "a missing text is null, silently";
}

TEST_F(Templates, ALinkCountsAsInsideOnlyWhereItLeadsInside) {
    files.Write("../outside/secret.txt", "outside");
    files.Write("Texts/Kept.txt", "kept");
    namespace fs = std::filesystem;
    fs::create_directories(files.Content() / "Deep" / "Er");
    // Two links lead out, one to a file and one to a folder two levels down; the two after them
    // lead to places within content/. Where the link ends decides, not that it is a link.
    fs::create_symlink(files.root / "outside" / "secret.txt", files.Content() / "Texts" / "Out.txt");
    fs::create_directory_symlink(files.root / "outside", files.Content() / "Deep" / "Er" / "Out");
    fs::create_symlink(files.Content() / "Texts" / "Kept.txt", files.Content() / "Texts" / "Alias.txt");
    fs::create_directory_symlink(files.Content() / "Texts", files.Content() / "Deep" / "Texts");
    struct Case {
        const char* path;
        const char* text;  // null: refused
    };
    for (const Case& c : {Case{"Texts/Out", nullptr}, Case{"Deep/Er/Out/secret", nullptr}, Case{"Texts/Alias", "kept"},
                          Case{"Deep/Texts/Kept", "kept"}, Case{"Texts/Kept", "kept"}}) {
        // A path that must be read may not log a refusal, and a refused one has to; the guard is
        // told which of the two applies.
        Testing::ExpectLogError refused("resource path leaves content/", c.text ? Testing::ExpectLogError::MayNotCome
                                                                                : Testing::ExpectLogError::MustCome);
        const auto text = resources.LoadText(c.path);
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.path;
            EXPECT_EQ(text->text, c.text) << c.path;
        } else {
            EXPECT_EQ(text, nullptr) << c.path;
        }
        EXPECT_EQ(refused.Count(), c.text ? 0 : 1) << c.path;
    }
}

TEST_F(Templates, BuiltFilesAreFoundAfterContentAndKeepItsRules) {
    const auto built = files.root / "built";
    std::filesystem::create_directories(built / "Texts");
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before anything is loaded.
    std::ofstream(built / "Texts" / "Made.txt") << "made";
    std::ofstream(built / "Texts" / "Both.txt") << "built";
    std::ofstream(built / "Texts" / "Broken.yaml") << "Label: {nope: 1}\n";
    // The same path in both places with different texts, so that the text read shows which place
    // won.
    files.Write("Texts/Both.txt", "content");
    resources.AddSearchRoot(built);

    ASSERT_NE(resources.LoadText("Texts/Made"), nullptr);
    EXPECT_EQ(resources.LoadText("Texts/Made")->text, "made");
    EXPECT_EQ(resources.LoadText("Texts/Both")->text, "content") << "content/ comes first";
    const std::vector<std::string> texts{".txt"};
    // Both is in two places but is listed once. Broken.yaml is left out because of its extension,
    // and the names come without theirs.
    EXPECT_EQ(resources.List(texts), (std::vector<std::string>{"Texts/Both", "Texts/Made"}));
    Testing::ExpectLogError expected("Texts/Broken.yaml:1");
    EXPECT_EQ(resources.LoadTemplate("Texts/Broken"), nullptr) << "messages name the file below its folder";
    EXPECT_EQ(expected.Count(), 1);
    Testing::ExpectLogError refused("resource path leaves content/");
    // The file that this path leads to exists, and its folder is a search root, but it is asked
    // for by climbing out of content/ and is refused all the same.
    EXPECT_EQ(resources.LoadText("../built/Texts/Made"), nullptr);
}

TEST_F(Templates, BrokenDataAssetsGiveOneError) {
    // Both halves of the loop have their required prefab, so the cycle is the one thing wrong with
    // them.
    files.Write("Data/Loop.yaml", "asset: Catalogue\nprefab: LeavePopup\nnext: Data/Loop2\n");
    files.Write("Data/Loop2.yaml", "asset: Catalogue\nprefab: LeavePopup\nnext: Data/Loop\n");
    files.Write("Data/NoClass.yaml", "items: []\n");
    files.Write("Data/Stranger.yaml", "asset: Stranger\n");
    files.Write("Data/NoPrefab.yaml", "asset: Catalogue\n");
    files.Write("Data/Anchored.yaml", "asset: Catalogue\nprefab: LeavePopup\nshownAt: Body/Message\n");
    // The paths are loaded in turn from the same resources, with a guard for each, so one asset's
    // error cannot be counted for another.
    for (auto [path, message] : std::vector<std::pair<std::string, std::string>>{
             {"Data/Anchored", "Data/Anchored.yaml:3: a data asset cannot refer to scene objects"},
             {"Data/Loop", "data assets refer to each other in a cycle"},
             {"Data/NoClass", "Data/NoClass.yaml:1: a data asset starts with 'asset: ClassName'"},
             {"Data/Stranger", "Data/Stranger.yaml:1: unknown data asset class 'Stranger'"},
             {"Data/NoPrefab", "Data/NoPrefab.yaml:1: Catalogue needs 'prefab'"}}) {
        Testing::ExpectLogError expected(message);
        EXPECT_EQ(resources.Load<Catalogue>(path), nullptr) << path;
        EXPECT_EQ(expected.Count(), 1) << path;
    }
}

// A kind of asset that no loader reads.
class Unreadable : public Asset {};

TEST_F(Templates, AnAssetOfAKindThatNoLoaderReadsIsOneErrorAndNothing) {
    // The file is there, so the error is about the kind of asset asked for and not about a path
    // that leads nowhere.
    files.Write("Odd/Thing.yaml", "asset: Catalogue\n");
    Testing::ExpectLogError expected("no loader for assets of type");
    EXPECT_EQ(resources.Load<Unreadable>("Odd/Thing"), nullptr);
    EXPECT_EQ(resources.Load<Unreadable>("Odd/Thing"), nullptr) << "and stays so, quietly";
    EXPECT_EQ(expected.Count(), 1);
}

// A loader that fails in a way of its own (not a content mistake) is one error naming the file,
// and the asset stays missing, quietly.
class Spoilt : public Asset {};
// Registers the kind while the program's globals are set up, so it is known before the tests run.
// The value is there just to make the function run, hence the attribute.
[[maybe_unused]] const bool spoiltKind = [] {
    AssetKinds::Register<Spoilt>({".spoilt"}, [](const AssetSource&, Resources&) -> std::shared_ptr<Asset> {
        // Thrown only once a source has been found and handed over, so this is the failure of a
        // loader and not of the search for its file.
        throw std::runtime_error("the jar cracked");
    });
    return true;
}();

TEST_F(Templates, ALoaderThatFailsIsOneErrorNamingTheFile) {
    files.Write("Odd/Jar.spoilt", "x");
    // The message is made of the path with its extension and the text of the exception. The second
    // load gives null again without repeating it.
    Testing::ExpectLogError expected("Odd/Jar.spoilt: the jar cracked");
    EXPECT_EQ(resources.Load<Spoilt>("Odd/Jar"), nullptr);
    EXPECT_EQ(resources.Load<Spoilt>("Odd/Jar"), nullptr);
    EXPECT_EQ(expected.Count(), 1);
}

}  // namespace
}  // namespace Zestory
