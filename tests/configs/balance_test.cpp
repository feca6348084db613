/*
 * Reads the project's own balance files through the game's loader and checks them as one body of
 * data, so that a reference from one kind to another cannot point nowhere. One container is loaded
 * on first use and shared read-only by the StarterBalance tests, while the BalanceFolder tests
 * work on a temporary copy or on messages built by hand. The large tests collect breaches as text
 * in a Problems list and assert once at the end that it is empty, so one run shows the whole list.
 * Inside a test the order matters: early loops fill sets of known ids, products or tokens, and
 * later loops look names up in them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>

#include "balance_rules.h"
#include "base/clock.h"
#include "base/files.h"
#include "base/format.h"
#include "common/game_config/config_initial_data.pb.h"
#include "config_text.h"
#include "configs/balance_folder.h"
#include "configs/booster_configs.h"
#include "configs/bot_configs.h"
#include "configs/economy_configs.h"
#include "configs/event_configs.h"
#include "configs/kitchen_configs.h"
#include "configs/kitchen_content_configs.h"
#include "configs/progression_configs.h"
#include "schema/reward_amounts.h"
#include "support/source_tree.h"

namespace Zestory {
namespace {

using namespace Configs;
using Problems = std::vector<std::string>;

// The static is built by the first caller and lives until the process ends, so references into it
// can be kept for a whole test. If the loading throws, the static stays uninitialised and the next
// test tries again, so each test that needs the balance fails with the loader's own message.
const ProtobuffConfigContainer& StarterBalance() {
    static const auto balance = [] {
        auto container = std::make_unique<ProtobuffConfigContainer>();
        LoadBalanceFolder(Testing::SourceBalance(), *container);
        return container;
    }();
    return *balance;
}

// For tests that need just the raw message of a kind and none of the entity's lookups. A missing
// kind throws, which GoogleTest reports as a failure of the current test, where a null dereference
// would end the whole run.
template <class Entity>
const auto& Msg() {
    const auto* entity = StarterBalance().GetConfig<Entity>();
    if (!entity || !entity->Config()) throw std::runtime_error("the balance lacks a kind");
    return *entity->Config();
}

// Puts a line break before each problem, not after it, so the list can be streamed straight behind
// an assertion's text. No problems give an empty string.
std::string Lines(const Problems& problems) {
    std::string text;
    for (const auto& problem : problems) text += "\n  " + problem;
    return text;
}

// These overloads let the messages below name a device, product or recipe without spelling out its
// enum. A number that the enum lacks gives an empty name, as protobuf's generated functions do.
std::string Name(SvConfigCommon::DeviceTypeID type) { return SvConfigCommon::DeviceTypeID_Name(type); }
std::string Name(SvConfigCommon::ProductTypeID type) { return SvConfigCommon::ProductTypeID_Name(type); }
std::string Name(SvConfigCommon::RecipeTypeID type) { return SvConfigCommon::RecipeTypeID_Name(type); }

// The grid of each floor size: the client's fixed table.
const std::map<SvConfigCommon::EnvironmentSize, std::pair<int, int>> gridSizes = {
    {SvConfigCommon::EnvironmentSize6X9, {6, 9}}, {SvConfigCommon::EnvironmentSize7X10, {7, 10}}};

// Stages of a product container as a set; an empty list is Fresh.
std::set<int> StagesOf(const SvConfigGame::ProductContainer& container) {
    // The set drops order and repeats, so two containers that list the same stages differently
    // compare as equal. It is also sorted, which std::includes relies on in the burnt-result
    // check.
    std::set<int> stages(container.processstages().begin(), container.processstages().end());
    // Fresh is added only when nothing is listed. A container that lists stages does not count as
    // Fresh as well, unless it says so.
    if (stages.empty()) stages.insert(SvConfigCommon::Fresh);
    return stages;
}

// Whether the combination (config vertex ids of a graph) is exactly the recipe's pieces.
bool IsRecipe(const Testing::Combination& combination, const SvConfigGame::MixGraph& graph,
              const SvConfigGame::Recipe& recipe) {
    // Counts the vertices that the recipe should occupy: one for each listed stage, and one for a
    // component without stages. Components with 0, 1 and 2 stages need 1 + 1 + 2 = 4 vertices.
    size_t entries = 0;
    for (const auto& component : recipe.components()) entries += std::max(1, component.stages_size());
    // The loop below only shows that each vertex belongs to some component. Without comparing the
    // sizes first, a combination that lacks one of the recipe's pieces would pass.
    if (combination.size() != entries) return false;
    for (const auto& vertex : graph.mixvertices()) {
        if (!combination.contains(vertex.mixvertexid())) continue;
        const bool matched = std::any_of(recipe.components().begin(), recipe.components().end(), [&](const auto& c) {
            if (c.producttypeid() != vertex.producttypeid()) return false;
            // A Fresh vertex matches on its product alone, because a component may leave its
            // stages empty. A vertex of another stage must find that stage in the component's
            // list.
            return vertex.stagetypeid() == SvConfigCommon::Fresh ||
                   std::find(c.stages().begin(), c.stages().end(), vertex.stagetypeid()) != c.stages().end();
        });
        if (!matched) return false;
    }
    return true;
}

// Spoils a copy of the balance folder in several ways and checks that the loader blames the right
// file, line and column. The source folder itself is only read.
TEST(BalanceFolder, ReportsTheFileAndLineOfAMistake) {
    Testing::TemporaryFolder folder;
    for (const auto& entry : std::filesystem::directory_iterator(Testing::SourceBalance())) {
        std::filesystem::copy(entry.path(), folder.path / entry.path().filename());
    }
    // The stream is a temporary, so the text is flushed and the file closed at the end of this
    // statement, before the loader opens it. The leading line break keeps the block apart from a
    // last line that may lack its own.
    std::ofstream(folder.path / "Kitchens.txtpb", std::ios::app) << "\nKitchens {\n  ID: two\n}\n";
    ProtobuffConfigContainer container;
    try {
        LoadBalanceFolder(folder.path, container);
        // FAIL returns from the test at once, so the later cases do not run on a folder whose
        // first mistake was missed.
        FAIL() << "a mistake went unnoticed";
    } catch (const BalanceError& error) {
        EXPECT_EQ(error.file.filename(), "Kitchens.txtpb");
        // The third line appended, and "two" from its seventh column, both counted from 1.
        const std::string source = ReadFile(Testing::SourceBalance() / "Kitchens.txtpb").value_or("");
        const int appendedAt = int(std::count(source.begin(), source.end(), '\n')) + 3;
        EXPECT_EQ(error.line, appendedAt);
        EXPECT_NE(std::string(error.what()).find("Kitchens.txtpb:" + std::to_string(appendedAt) + ": 7: "),
                  std::string::npos)
            << error.what();
        EXPECT_NE(std::string(error.what()).find("two"), std::string::npos)
            << "the parser's own words: " << error.what();
    }

    // A mistake of a whole file or of the folder names line 0.
    const auto refusal = [&container](const std::filesystem::path& where) {
        // Joins the file name, the line and the message into one string, so that a single
        // comparison covers all three. A load that does not throw gives "loaded", which matches
        // none of the expectations below.
        try {
            LoadBalanceFolder(where, container);
        } catch (const BalanceError& error) {
            return error.file.filename().string() + "@" + std::to_string(error.line) + " " + error.what();
        }
        return std::string("loaded");
    };
    std::filesystem::remove(folder.path / "Kitchens.txtpb");
    EXPECT_EQ(refusal(folder.path),
              "Kitchens.txtpb@0 " + (folder.path / "Kitchens.txtpb").string() + ":0: missing balance file");
    // Kitchens.txtpb has to exist again, even if empty, or the loader could report the missing
    // file in place of the unknown name Kitchen.txtpb.
    std::ofstream(folder.path / "Kitchens.txtpb") << "";
    std::ofstream(folder.path / "Kitchen.txtpb") << "";
    EXPECT_EQ(refusal(folder.path),
              "Kitchen.txtpb@0 " + (folder.path / "Kitchen.txtpb").string() + ":0: names no configuration kind");
    // Only the beginning of this message is compared; what follows the last colon is printed on
    // failure but not fixed by the test.
    const std::string missing = refusal(folder.path / "none");
    EXPECT_TRUE(
        missing.starts_with("none@0 " + (folder.path / "none").string() + ":0: cannot list the balance folder: "))
        << missing;
}

// Tests the checker itself: if FieldRuleBreaches overlooked nested messages, the field-rule test
// of the real balance would pass without having looked at them.
TEST(BalanceFolder, TheRuleCheckFindsBreachesBelowTheRoot) {
    SvConfigGame::Kitchens kitchens;
    // A kitchen with nothing but an id breaks several rules at once, one each for a string, a
    // sub-message and a repeated field. It is the first element, hence the [0] in the expected
    // paths.
    kitchens.add_kitchens()->set_id(2);
    const auto breaches = Testing::FieldRuleBreaches(kitchens, "Kitchens");
    for (const char* expected : {"Kitchens.Kitchens[0].Name: length_gt", "Kitchens.Kitchens[0].Grades: msg_exists",
                                 "Kitchens.Kitchens[0].MatchmakingRanksPerUpgrade: repeated_count_min 1"}) {
        // Looks for each expected breach separately and tolerates others, so a new rule on
        // kitchens does not break this test.
        EXPECT_NE(std::find(breaches.begin(), breaches.end(), expected), breaches.end()) << expected << Lines(breaches);
    }
    // With no kitchen in the list there is nothing below the root to check, so the single breach
    // has to be one of the root's own fields.
    EXPECT_TRUE(Testing::FieldRuleBreaches(SvConfigGame::Kitchens(), "Kitchens").size() == 1);
}

// Walks the kinds that the container reports, not a list kept here, so a newly added kind is
// checked without touching this test. The kind's name starts each path and so tells which
// configuration to open.
TEST(StarterBalance, ServesEveryKindAndKeepsTheServersFieldRules) {
    const auto& balance = StarterBalance();
    Problems problems;
    for (uint32_t kind : balance.ConfigDataTypes()) {
        const auto message = balance.Entity(kind)->Message();
        // A kind without a message is noted and skipped, since the reflection walk below needs a
        // message to read.
        if (!message) {
            problems.push_back(ConfigDataTypeName(kind) + " has no message");
            continue;
        }
        const auto breaches = Testing::FieldRuleBreaches(*message, ConfigDataTypeName(kind));
        problems.insert(problems.end(), breaches.begin(), breaches.end());
    }
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Works in stages that build on each other: the vertices of each graph, then the entry points into
// them, then the devices, which also yield the products handed out, then the combinations of each
// graph, and last the process inputs and recipes measured against those combinations.
TEST(StarterBalance, EveryDeviceProductAndRecipeFitsTheMixGraphs) {
    const auto& devices = Msg<DeviceConfigEntity>();
    const auto& graphs = Msg<MixGraphsConfigEntity>();
    const auto& entries = Msg<ProductsGraphEntryConfigEntity>();
    const auto& recipes = Msg<RecipeConfigEntity>();
    const auto& wares = *StarterBalance().GetConfig<WareConfigEntity>();
    Problems problems;

    // Graphs: at most 64 vertices, ids unique and named ones present; entry points once each.
    std::map<uint32_t, std::set<uint32_t>> graphVertices;
    for (const auto& graph : graphs.mixgraphs()) {
        // The index creates the set on first use. A second graph with the same id would share it,
        // and its vertices would then show up as listed twice.
        auto& ids = graphVertices[graph.mixgraphid()];
        if (graph.mixvertices_size() > 64) problems.push_back("graph " + std::to_string(graph.mixgraphid()) + " > 64");
        for (const auto& vertex : graph.mixvertices()) {
            if (!ids.insert(vertex.mixvertexid()).second) problems.push_back("vertex id twice in a graph");
        }
        // A second pass over the vertices is needed because a vertex may name one that comes later
        // in the list, and ids is complete only after the first pass.
        for (const auto& vertex : graph.mixvertices()) {
            // Collects the ids from the three places where a vertex can name others: its dependent
            // vertices, its absolutemvt list and its transitions. One lookup then serves them all.
            std::vector<uint32_t> named(vertex.dependentvertices().begin(), vertex.dependentvertices().end());
            named.insert(named.end(), vertex.absolutemvt().begin(), vertex.absolutemvt().end());
            for (const auto& transition : vertex.mixvertextransitions()) {
                named.insert(named.end(), transition.transitionvertices().begin(),
                             transition.transitionvertices().end());
            }
            for (uint32_t id : named) {
                if (!ids.contains(id)) problems.push_back("vertex " + std::to_string(id) + " is named but missing");
            }
        }
    }
    // Vertex ids are unique within one graph only, so the graph id is part of the key: vertex 5 of
    // graph 1 and vertex 5 of graph 2 are two different entry points.
    std::set<std::pair<uint32_t, uint32_t>> entryPoints;
    std::set<int> productsWithEntry;
    for (const auto& product : entries.products()) {
        productsWithEntry.insert(int(product.producttypeid()));
        for (const auto& container : product.containers()) {
            for (uint32_t entry : container.graphentrypointids()) {
                // An unknown graph id yields an empty set here, so a container that names a graph
                // that does not exist is reported through its entry points.
                if (!graphVertices[container.graphid()].contains(entry)) problems.push_back("entry point missing");
                if (!entryPoints.insert({container.graphid(), entry}).second) problems.push_back("entry point twice");
            }
        }
    }

    // Devices: one config per type; boxes hand out one product; generators generate; a timed
    // process that can burn adds its stages to the burnt result; wares exist.
    std::set<int> deviceTypes;
    // Filled by the device loop and read by the recipe check further down, which therefore has to
    // come after it.
    std::set<int> madeProducts;
    for (const auto& device : devices.devices()) {
        const std::string name = Name(device.devicetypeid());
        if (!deviceTypes.insert(device.devicetypeid()).second) problems.push_back(name + " is configured twice");
        int timerProcesses = 0;
        bool generates = false;
        bool timedProcess = false;
        bool creatingProcess = false;
        for (const auto& container : device.processesaggregator()) {
            for (const auto& process : container.processes()) {
                // Counts processes, not their containers: one timer container holding two
                // processes gives 2, which the box rule below rejects.
                if (container.deviceprocessid() == SvConfigCommon::TimerProcess) ++timerProcesses;
                if (container.deviceprocessid() == SvConfigCommon::GenerateProcess) generates = true;
                if (process.timer() > 0) timedProcess = true;
                // A creating process starts from nothing: no waiting time, no input, and a product
                // that it adds. Both the box and the dispenser rules ask for one.
                if (process.timer() == 0 && process.inputproducts().empty() && process.has_addedproduct()) {
                    creatingProcess = true;
                }
                if (process.waretypeid() != SvConfigCommon::WareNone && !wares.FindWare(process.waretypeid())) {
                    problems.push_back(name + " needs a ware that has no config");
                }
                // Points at the products to avoid copying the messages. An unset added product
                // still gives a valid address, because protobuf then returns the default instance,
                // and the loop below passes over containers that name ProductNone.
                std::vector<const SvConfigGame::ProductContainer*> named{&process.addedproduct()};
                for (const auto& input : process.inputproducts()) named.push_back(&input);
                for (const auto* container : named) {
                    if (container->productid() == SvConfigCommon::ProductNone) continue;
                    if (!productsWithEntry.contains(container->productid())) {
                        problems.push_back(name + " uses " + Name(container->productid()) + " without a graph entry");
                    }
                }
                // A source hands its product out; an adding process merges a fresh one in.
                const bool adds = container.deviceprocessid() == SvConfigCommon::AddingProcess;
                // A process that takes a product and is not an adding one turns that input into
                // something else. Its result is left out of madeProducts, so a recipe cannot rest
                // on it alone.
                if (process.has_addedproduct() && (process.inputproducts().empty() || adds)) {
                    madeProducts.insert(process.addedproduct().productid());
                }
                if (process.has_overaddedproduct()) {
                    // The burnt result must hold at least the stages of the cooked one. With added
                    // stages {2}, a burnt {2, 3} passes and a burnt {3} is reported. An added
                    // product without stages counts as {Fresh}, so Fresh must then be listed in
                    // the burnt result too.
                    auto over = StagesOf(process.overaddedproduct());
                    const auto added = StagesOf(process.addedproduct());
                    if (!std::includes(over.begin(), over.end(), added.begin(), added.end())) {
                        problems.push_back(name + ": the burnt result lacks the cooked stages");
                    }
                }
            }
        }
        const auto role = device.deviceroleid();
        // The flags were gathered over the whole device, so the role rules can be judged only
        // here, after its last process.
        if ((role == SvConfigCommon::Box || role == SvConfigCommon::BowlBoxRole) &&
            (timerProcesses != 1 || !creatingProcess)) {
            problems.push_back(name + ": a box needs one input-less timer process with an added product");
        }
        if (role == SvConfigCommon::Generator && !generates) problems.push_back(name + " has no generate process");
        // One process cannot meet both conditions, since creating asks for a timer of 0 and timed
        // for one above 0. A dispenser thus needs at least two processes.
        if (role == SvConfigCommon::Dispenser && !(creatingProcess && timedProcess)) {
            problems.push_back(name + ": a dispenser needs an untimed creating process and a timed one");
        }
    }
    for (const auto& ware : wares.Config()->wares()) {
        // The template has to be spelled exactly like the enum value's name. The underscore in the
        // accessor comes from protobuf, because template is a C++ keyword.
        if (ware.template_() != SvConfigCommon::WareTypeID_Name(ware.id())) problems.push_back("ware template name");
    }

    // Unfolded once per graph and kept under its id, because the input check and the recipe check
    // both look combinations up many times.
    std::map<uint32_t, std::set<Testing::Combination>> combinations;
    for (const auto& graph : graphs.mixgraphs()) {
        combinations[graph.mixgraphid()] = Testing::Combinations(graph, entries);
    }

    // What a process takes is a state that products reach: a combination of some graph, its pieces
    // named by product and stage (the n-th piece of a product is the n-th vertex of it).
    const auto isReachable = [&](const google::protobuf::RepeatedPtrField<SvConfigGame::ProductContainer>& input) {
        // Tries the graphs one after another and translates the input into vertex ids of each. The
        // first graph that has all the pieces and also allows them together settles the question.
        for (const auto& graph : graphs.mixgraphs()) {
            Testing::Combination wanted;
            std::map<int, int> occurrence;
            bool complete = true;
            for (const auto& container : input) {
                // Numbers the pieces of the same product from 1, so that two equal pieces do not
                // both land on one vertex.
                const int order = ++occurrence[container.productid()];
                for (int stage : StagesOf(container)) {
                    int seen = 0;
                    uint32_t id = 0;
                    for (const auto& vertex : graph.mixvertices()) {
                        // The counter moves only when product and stage both match, because &&
                        // stops at the first mismatch. Say vertices 4 and 9 are the same product,
                        // both Fresh: the first piece has order 1 and stops at 4, the second has
                        // order 2, passes 4 and stops at 9, so wanted becomes {4, 9}.
                        if (vertex.producttypeid() == container.productid() && vertex.stagetypeid() == stage &&
                            ++seen == order) {
                            id = vertex.mixvertexid();
                            break;
                        }
                    }
                    // The graph has too few vertices of this product and stage. The placeholder id
                    // 0 still goes into the set, but complete is now false and this graph can no
                    // longer match.
                    if (seen < order) complete = false;
                    wanted.insert(id);
                }
            }
            // The sets must be equal: a combination that holds the wanted pieces and others
            // besides does not count.
            if (complete && combinations[graph.mixgraphid()].contains(wanted)) return true;
        }
        return false;
    };
    for (const auto& device : devices.devices()) {
        for (const auto& container : device.processesaggregator()) {
            for (const auto& process : container.processes()) {
                // A process without inputs takes nothing and has nothing to reach, so it is left
                // out.
                if (!process.inputproducts().empty() && !isReachable(process.inputproducts())) {
                    problems.push_back(Name(device.devicetypeid()) + " takes a product that cannot be made");
                }
            }
        }
    }

    // Recipes: unique, made of products that some device hands out, and a combination of a graph.
    std::set<int> recipeTypes;
    for (const auto& recipe : recipes.recipes()) {
        const std::string name = Name(recipe.recipetypeid());
        if (!recipeTypes.insert(recipe.recipetypeid()).second) problems.push_back(name + " is listed twice");
        for (const auto& component : recipe.components()) {
            // The stages are not looked at here, only whether the product itself can be obtained.
            // Whether its stages can be reached is what the combination search below decides.
            if (!madeProducts.contains(component.producttypeid())) {
                problems.push_back(name + ": no device hands out " + Name(component.producttypeid()));
            }
        }
        // Has the type that std::count_if returns. A recipe may match several combinations, even
        // in different graphs, and only a total of zero is a problem.
        std::ptrdiff_t graphsWithIt = 0;
        for (const auto& graph : graphs.mixgraphs()) {
            const auto& all = combinations[graph.mixgraphid()];
            graphsWithIt += std::count_if(
                all.begin(), all.end(), [&](const auto& combination) { return IsRecipe(combination, graph, recipe); });
        }
        if (graphsWithIt == 0) problems.push_back(name + " is no combination of any graph");
    }
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Goes from the floor up: first each environment with its grid and devices, then the levels that
// use the environments, then the events and tutorial items that use the levels.
TEST(StarterBalance, EveryLevelCanBeBuiltAndWon) {
    const auto& balance = StarterBalance();
    const auto& levels = Msg<LevelsConfigEntity>();
    const auto& environments = *balance.GetConfig<EnvironmentConfigEntity>();
    const auto& forms = *balance.GetConfig<KitchenFormsConfigEntity>();
    const auto& devices = *balance.GetConfig<DeviceConfigEntity>();
    const auto& customers = *balance.GetConfig<CustomerConfigEntity>();
    const auto& recipes = *balance.GetConfig<RecipeConfigEntity>();
    const auto& costs = *balance.GetConfig<KitchenProductsCostsConfigEntity>();
    const auto& kitchens = *balance.GetConfig<KitchenConfigEntity>();
    const auto& areas = *balance.GetConfig<BotAreasConfigEntity>();
    const auto& botLevels = *balance.GetConfig<BotLevelsConfigEntity>();
    const auto& botGrades = Msg<BotGradesConfigEntity>();
    const auto& tutorial = Msg<TutorialConfigEntity>();
    Problems problems;

    // Forms: one per size used, with the grid's width and height.
    std::set<uint32_t> environmentIds;
    for (const auto& environment : environments.Config()->environments()) {
        const std::string name = "environment " + std::to_string(environment.environmentid());
        if (!environmentIds.insert(environment.environmentid()).second) problems.push_back(name + " twice");
        const auto size = gridSizes.find(environment.environmentsize());
        // Without a known size there is no width or height to measure against, so the remaining
        // checks of this environment are skipped.
        if (size == gridSizes.end()) {
            problems.push_back(name + " has no floor size");
            continue;
        }
        const auto form = forms.GetForm(environment.environmentsize());
        // The null test has to stay first, as the other two conditions read the form.
        if (!form || form->width() != size->second.first || form->height() != size->second.second) {
            problems.push_back(name + ": its form is not its grid");
        }
        if (!kitchens.GetKitchenConfig(environment.kitchenid())) problems.push_back(name + ": unknown kitchen");
        if (!areas.GetArea(environment.botareaid())) problems.push_back(name + ": unknown bot area");
        const auto [width, height] = size->second;
        std::set<std::pair<int, int>> taken;
        for (const auto& device : environment.devices()) {
            const auto cell = std::pair(device.position().x(), device.position().y());
            // Cells count from 0, so on a floor of 6 by 9 the last one is (5, 8), and x = 6 or y =
            // 9 is already off the grid.
            if (cell.first >= width || cell.second >= height) problems.push_back(name + ": a device off the grid");
            // The cell is recorded in any case, but sharing it is forgiven when the later device
            // has a non-zero extraorder. Since the later one in the list is judged, the device
            // with the extra order has to follow the one it shares the cell with.
            if (!taken.insert(cell).second && device.extraorder() == 0)
                problems.push_back(name + ": two devices share a cell");
            if (!devices.FindDevice(device.devicetypeid())) {
                problems.push_back(name + ": " + Name(device.devicetypeid()) + " has no config");
            }
            // What this device hands out is given where it is placed, so each placement has to
            // bring its own list.
            if (device.devicetypeid() == SvConfigCommon::ProductGenerator && device.products().empty()) {
                problems.push_back(name + ": a generator without products");
            }
            // Every product a placed device hands out has a cost in the environment's kitchen.
            const auto config = devices.FindDevice(device.devicetypeid());
            // The missing config was already reported above; there are just no processes to look
            // at.
            if (!config) continue;
            for (const auto& container : config->processesaggregator()) {
                for (const auto& process : container.processes()) {
                    // Only sources are priced here: processes that add a product without taking
                    // one.
                    if (!process.has_addedproduct() || !process.inputproducts().empty()) continue;
                    const auto product = process.addedproduct().productid();
                    const auto listed = costs.GetProductCosts(environment.kitchenid());
                    // std::none_of is true for an empty list, so a kitchen whose cost list is
                    // empty is reported for each product handed out.
                    if (std::none_of(listed->begin(), listed->end(),
                                     [&](const auto& cost) { return cost.producttypeid() == product; })) {
                        problems.push_back(name + ": " + Name(product) + " has no cost in its kitchen");
                    }
                }
            }
        }
        // The row y = 0 must be occupied from end to end: on a floor 6 wide, each cell from (0, 0)
        // to (5, 0) needs a device. This has to wait until the loop above has recorded every
        // device, and so does the check of the cooks' cells below.
        for (int x = 0; x < width; ++x) {
            if (!taken.contains({x, 0})) problems.push_back(name + ": a gap in the counter row");
        }
        for (const auto& start : environment.characters()) {
            if (taken.contains({start.x(), start.y()})) problems.push_back(name + ": a cook starts on a device");
        }
    }

    // Gathered over all environments before judging, because a device is superfluous only if none
    // of them places it.
    std::set<int> placed;
    for (const auto& environment : environments.Config()->environments()) {
        for (const auto& device : environment.devices()) placed.insert(device.devicetypeid());
    }
    for (const auto& device : devices.Devices()) {
        if (!placed.contains(device.devicetypeid()))
            problems.push_back(Name(device.devicetypeid()) + " is in no level");
    }

    for (const auto& level : levels.levels()) {
        const std::string name = "level " + std::to_string(level.levelid());
        if (!environmentIds.contains(level.environmentid())) problems.push_back(name + ": unknown environment");
        if (level.goaltype() == SvConfigCommon::GoalTypeNone) problems.push_back(name + " has no goal");
        // The guest check below takes the last step for the highest, which holds only for sorted
        // steps.
        if (!std::is_sorted(level.goalssteps().begin(), level.goalssteps().end())) {
            problems.push_back(name + ": goal steps not ascending");
        }
        const bool countsGuests = level.goaltype() == SvConfigCommon::GoalTypeServeCustomers ||
                                  level.goaltype() == SvConfigCommon::GoalTypeServeCustomersFirst;
        // The last step is the most demanding goal. With steps 4, 7 and 11 and 10 customers the
        // third step could not be reached, and the level is reported. A level without steps is
        // left out, as it has no last element to read.
        if (countsGuests && !level.goalssteps().empty() &&
            level.goalssteps(level.goalssteps_size() - 1) > uint32_t(level.customers_size())) {
            problems.push_back(name + ": more guests to serve than come");
        }
        // The rarities of the recipes ordered by name, counted for this level alone. They are
        // compared with the drawn ones after the loop, because a later customer may be the one
        // that orders the rarity an earlier one draws.
        std::map<int, int> fixedOfRarity;
        std::set<int> drawn;
        for (const auto& customer : level.customers()) {
            if (!customers.FindCustomer(customer.customertypeid()))
                problems.push_back(name + ": unknown customer type");
            for (int recipe : customer.recipes()) {
                const auto config = recipes.GetRecipe(SvConfigCommon::RecipeTypeID(recipe));
                if (!config) {
                    problems.push_back(name + ": unknown recipe " + std::to_string(recipe));
                    continue;
                }
                ++fixedOfRarity[config->raritytypeid()];
            }
            // A customer needs at least one fixed or one drawn recipe, otherwise nothing could be
            // served.
            if (customer.recipes().empty() && customer.randomrecipes().empty()) problems.push_back(name + ": no order");
            for (const auto& random : customer.randomrecipes()) drawn.insert(random.rarity_type_id());
        }
        for (int rarity : drawn) {
            if (!fixedOfRarity.contains(rarity)) problems.push_back(name + ": draws a rarity it never orders");
        }
        // Every level has a bot of a known grade, and a level without one shares its goal.
        Random random(1);
        // The generator is created anew with the same seed for each level, so the bot picked here
        // is the same in every run and does not depend on the levels checked before.
        const uint32_t bot = botLevels.GetBotIdVariant(level.levelid(), random);
        const bool hasBot = std::any_of(botGrades.botgrades().begin(), botGrades.botgrades().end(),
                                        [&](const auto& grades) { return grades.botid() == bot; });
        if (!hasBot) problems.push_back(name + ": its bot has no grades");
        const bool botDisabled = std::any_of(tutorial.items().begin(), tutorial.items().end(), [&](const auto& item) {
            return item.level().levelid() == level.levelid() && item.level().isbotdisabled();
        });
        // A split goal is shared with an opponent, so it must not meet a tutorial item that
        // switches the bot off.
        if (botDisabled && level.goalsplit()) problems.push_back(name + ": a duel without an opponent");
    }

    // A level is played in a kitchen of its activity's kitchen.
    for (const auto& event : balance.GetConfig<EventsConfigEntity>()->Config()->events()) {
        for (const auto& activity : EventsConfigEntity::Activities(event)) {
            for (uint32_t levelId : activity.levels().levels()) {
                const auto level = balance.GetConfig<LevelsConfigEntity>()->GetLevelConfig(levelId);
                // An unknown level gives a null environment and is passed over here, because the
                // events test reports it under its activity. An environment id that does not exist
                // was reported by the level loop above.
                const auto environment = level ? environments.GetEnvironment(level->environmentid()) : nullptr;
                if (environment && environment->kitchenid() != activity.kitchenid()) {
                    problems.push_back("level " + std::to_string(levelId) + " is played in another kitchen");
                }
            }
        }
    }

    for (const auto& item : tutorial.items()) {
        // Items that are not tied to a level have nothing to look up.
        if (!item.has_level()) continue;
        const auto level = balance.GetConfig<LevelsConfigEntity>()->GetLevelConfig(item.level().levelid());
        if (!level) problems.push_back("tutorial item " + std::to_string(item.id()) + ": unknown level");
        if (item.id() == 0) problems.push_back("a tutorial item without an id");
    }
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Every token a reward or price names.
void CollectTokens(const google::protobuf::Message& message, std::set<std::string>& tokens) {
    // Looks at the message itself first and then goes down into its fields, so a token is found at
    // any depth without this function knowing the types on the way.
    if (const auto* token = dynamic_cast<const SvConfigGame::Token*>(&message)) tokens.insert(token->tokentypeid());
    const auto* reflection = message.GetReflection();
    std::vector<const google::protobuf::FieldDescriptor*> fields;
    // ListFields returns only the fields that are set, which also ends the recursion: going into
    // unset sub-messages would never finish for a type that contains itself.
    reflection->ListFields(message, &fields);
    for (const auto* field : fields) {
        if (field->cpp_type() != google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) continue;
        if (field->is_repeated()) {
            // Reflection shows a map as a repeated field of entry messages, so tokens inside map
            // values are reached by this branch as well.
            for (int i = 0; i < reflection->FieldSize(message, field); ++i) {
                CollectTokens(reflection->GetRepeatedMessage(message, field, i), tokens);
            }
        } else {
            CollectTokens(reflection->GetMessage(message, field), tokens);
        }
    }
}

// Follows each thing that costs something to the lot that sells it, and each token named anywhere
// back to the set of known tokens. That set is complete only after the kitchen loop, so the token
// scan comes late.
TEST(StarterBalance, EveryGradeBoosterAndOfferCanBeBought) {
    const auto& balance = StarterBalance();
    const auto& kitchens = Msg<KitchenConfigEntity>();
    const auto& shop = *balance.GetConfig<ShopConfigEntity>();
    const auto& devices = *balance.GetConfig<DeviceConfigEntity>();
    const auto& restrictions = Msg<KitchenGradesRestrictionsConfigEntity>();
    const auto& boosters = *balance.GetConfig<BoostersConfigEntity>();
    const auto& chests = *balance.GetConfig<ChestConfigEntity>();
    Problems problems;

    // Starts with the three common currencies; the loop below adds the upgrade token of each
    // kitchen.
    std::set<std::string> knownTokens{std::string(GoldTokenId), std::string(GemsTokenId), std::string(ExpTokenId)};
    for (const auto& kitchen : kitchens.kitchens()) {
        const std::string name = "kitchen " + std::to_string(kitchen.id());
        // The insertion fails if another kitchen already uses the token, and also if a kitchen
        // names one of the three currencies as its own.
        if (!knownTokens.insert(kitchen.upgradetokentypeid()).second)
            problems.push_back(name + ": shared upgrade token");
        for (const auto& device : kitchen.grades().devices()) {
            if (!devices.FindDevice(device.devicetypeid())) problems.push_back(name + ": grade of an unknown device");
            for (const auto& grade : device.grades()) {
                // The shop finds a grade's lot by kitchen, device, grade type and level together,
                // so a grade added to a kitchen needs a matching lot of its own.
                if (!shop.GetDeviceGradeLotType(kitchen.id(), device.devicetypeid(), grade.gradetype(),
                                                grade.gradelevel())) {
                    problems.push_back(name + ": no lot for a grade of " + Name(device.devicetypeid()));
                }
            }
        }
        for (const auto& product : kitchen.grades().products()) {
            for (const auto& grade : product.grades()) {
                if (!shop.GetProductGradeLotType(kitchen.id(), product.producttypeid(), grade.gradetype(),
                                                 grade.gradelevel())) {
                    problems.push_back(name + ": no lot for a grade of " + Name(product.producttypeid()));
                }
            }
        }
    }
    // A requirement names a grade that exists.
    const auto* kitchenEntity = balance.GetConfig<KitchenConfigEntity>();
    for (const auto& step : restrictions.devices()) {
        const auto device = kitchenEntity->GetDevice(step.kitchenid(), step.devicetypeid());
        // The device has to be found before its grade can be looked up, hence the order of the two
        // conditions.
        if (!device || !GetGrade(*device, step.gradelevel(), step.gradetype())) {
            problems.push_back("a requirement of an unknown grade of " + Name(step.devicetypeid()));
        }
    }
    for (const auto& step : restrictions.products()) {
        const auto product = kitchenEntity->GetProduct(step.kitchenid(), step.producttypeid());
        if (!product || !GetGrade(*product, step.gradelevel(), step.gradetype())) {
            problems.push_back("a requirement of an unknown grade of " + Name(step.producttypeid()));
        }
    }

    // Boosters: the fixed ids, each with the rank-0 grade, each sold.
    for (uint32_t id : {1u, 2u}) {
        if (!boosters.GetActiveBooster(id, 0)) problems.push_back("active booster " + std::to_string(id) + " rank 0");
        // The flag tells active from passive boosters. The two kinds number their ids separately,
        // so id 1 occurs in both and needs a lot for each.
        if (!shop.GetBoosterLot(id, true)) problems.push_back("no lot for active booster " + std::to_string(id));
    }
    for (uint32_t id : {1u, 2u, 3u}) {
        if (!boosters.GetPassiveBooster(id, 0)) problems.push_back("passive booster " + std::to_string(id) + " rank 0");
        if (!shop.GetBoosterLot(id, false)) problems.push_back("no lot for passive booster " + std::to_string(id));
    }
    const auto nonStick = boosters.GetPassiveBooster(3, 0);
    // Presence is tested as well as the value, because an override that is not set would also read
    // as 0 and would hide a booster that does nothing.
    if (!nonStick || !nonStick->has_heatertimeroveroverride() ||
        nonStick->heatertimeroveroverride().durationms() != 0) {
        problems.push_back("the non-stick booster must never burn");
    }
    const auto coins = boosters.GetPassiveBooster(BoostersConfigEntity::CoinsBonusBoosterId, 0);
    const auto patience = boosters.GetPassiveBooster(BoostersConfigEntity::GreenZoneBoosterId, 0);
    // The ids come from the constants in the code, while the effects come from the data. This
    // fails when the two boosters are swapped or renumbered in the balance alone.
    if (!coins || !coins->has_coinsbonus() || !patience || !patience->has_customergreenzonetimeincrease()) {
        problems.push_back("boosters 1 and 2 are the coins and the green-zone boosters");
    }

    // Lots: unique ids, only known tokens, offers with a template, chests with known variations.
    std::set<std::string> lotIds;
    // Both lists feed one set, so an id may not occur twice in one list nor once in each.
    for (const auto* lots : {&shop.Config()->internallottypes(), &shop.Config()->externallottypes()}) {
        for (const auto& lot : *lots) {
            if (!lotIds.insert(lot.lottypeid()).second) problems.push_back("lot " + lot.lottypeid() + " twice");
        }
    }
    std::set<std::string> tokens;
    // Scans every kind, not just the shop, so a misspelt token in a reward, a chest or the
    // experience road is found too. The set keeps each name once, so it is reported once.
    for (uint32_t kind : balance.ConfigDataTypes()) CollectTokens(*balance.Entity(kind)->Message(), tokens);
    for (const auto& token : tokens) {
        if (!knownTokens.contains(token)) problems.push_back("unknown token \"" + token + "\"");
    }
    const auto& offers = *balance.GetConfig<OffersVisualConfigEntity>();
    for (const auto& offer : Msg<ShopRelationsConfigEntity>().externallottypes()) {
        if (offers.GetTemplateName(offer.content().title()).empty())
            problems.push_back(offer.lottypeid() + ": no visual");
        // A finish time of 0 means that the offer has no end; the starter balance is to hold no
        // offer that runs out.
        if (offer.finishedat() != 0) problems.push_back(offer.lottypeid() + " expires");
    }
    std::set<uint32_t> variations;
    for (const auto& variation : Msg<ChestVariationsConfigEntity>().chestvariations()) {
        variations.insert(variation.chestvariationid());
    }
    for (const auto& chest : chests.Config()->chesttypes()) {
        for (uint32_t id : chest.chestvariations()) {
            if (!variations.contains(id)) problems.push_back("a chest names an unknown variation");
        }
    }
    if (!(balance.GetConfig<ExchangeRatesConfigEntity>()->GetRateValue(SvConfigCommon::ExchangeTypeGemToGold) > 0)) {
        problems.push_back("gems must buy gold");
    }
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// Pins the ids that are written into code and not read from the balance. Renaming or removing one
// of them in the data would otherwise go unnoticed until the game asks for it.
TEST(StarterBalance, HoldsTheIdsTheGameReliesOn) {
    const auto& balance = StarterBalance();
    const auto& devices = *balance.GetConfig<DeviceConfigEntity>();
    for (auto type :
         {SvConfigCommon::EmptyTable, SvConfigCommon::SlicingTable, SvConfigCommon::CustomerSeat,
          SvConfigCommon::CookerNoWare, SvConfigCommon::Stand, SvConfigCommon::TutorialCookerNoWare,
          SvConfigCommon::Oven, SvConfigCommon::CustomerSeatLockable, SvConfigCommon::ProductGenerator,
          SvConfigCommon::Cooker, SvConfigCommon::ColaMachine, SvConfigCommon::JuiceMachine, SvConfigCommon::TrashBox,
          SvConfigCommon::MeatBox, SvConfigCommon::BreadBox, SvConfigCommon::SaladBox}) {
        EXPECT_NE(devices.FindDevice(type), nullptr) << Name(type);
    }
    EXPECT_NE(balance.GetConfig<WareConfigEntity>()->FindWare(SvConfigCommon::Money), nullptr);
    const auto& kitchens = *balance.GetConfig<KitchenConfigEntity>();
    EXPECT_NE(kitchens.GetKitchenConfig(2), nullptr);
    // The lobby's first upgrade: a quality grade of the burger bar's cooker that a new player can pay.
    const auto lot = balance.GetConfig<ShopConfigEntity>()->GetDeviceGradeLotType(2, SvConfigCommon::CookerNoWare,
                                                                                  SvConfigCommon::GradeTypeQuality, 1);
    // An assertion that stops the test, as the price is read through this pointer below.
    ASSERT_NE(lot, nullptr);
    const auto& start = balance.GetConfig<InitialConfigEntity>()->Config()->initialreward();
    // The amounts can be compared only if the price is in gold, so another token ends the test
    // here.
    ASSERT_EQ(lot->price().tokens(0).tokentypeid(), GoldTokenId);
    // The grade must be payable from the initial reward alone: with 100 gold at the start, a price
    // of 100 passes and 101 fails.
    EXPECT_LE(lot->price().tokens(0).count(), GoldAmount(start));
    // Both floor sizes have their form, and the burger lessons are tutorial levels of activity 3.
    EXPECT_NE(balance.GetConfig<KitchenFormsConfigEntity>()->GetForm(SvConfigCommon::EnvironmentSize6X9), nullptr);
    EXPECT_NE(balance.GetConfig<KitchenFormsConfigEntity>()->GetForm(SvConfigCommon::EnvironmentSize7X10), nullptr);
    const auto& tutorial = *balance.GetConfig<TutorialConfigEntity>();
    for (uint32_t level : {10301u, 10302u, 10303u, 10304u}) EXPECT_TRUE(tutorial.IsTutorialLevel(3, level)) << level;
    const auto& arena = *balance.GetConfig<ArenaSettingsConfigEntity>()->Config();
    // Together with the next line this allows limits from 11 to 100, both included.
    EXPECT_GT(arena.characters().inputqueuesizelimit(), 10u);
    EXPECT_LT(arena.characters().inputqueuesizelimit(), 101u);
    EXPECT_NE(balance.GetConfig<SimpleTokenTypesConfigEntity>()->GetSimpleTokenType("name_chosen"), nullptr);
}

// Checks the events with their activities first, then the schedule that runs them, then the
// experience road and the settings. Parts of it depend on the day on which it is run.
TEST(StarterBalance, EventsRunTodayAndProgressionAscends) {
    const auto& balance = StarterBalance();
    const auto& events = *balance.GetConfig<EventsConfigEntity>();
    const auto& schedule = *balance.GetConfig<EventsActivitiesScheduleConfigEntity>();
    const auto& levels = *balance.GetConfig<LevelsConfigEntity>();
    const auto& tokens = *balance.GetConfig<SimpleTokenTypesConfigEntity>();
    const auto& avatars = *balance.GetConfig<AvatarsConfigEntity>();
    Problems problems;

    std::set<uint32_t> activityIds;
    std::set<uint32_t> levelsOfActivities;
    for (const auto& event : events.Config()->events()) {
        const std::string name = "event " + std::to_string(event.id());
        const bool isKitchen = event.visual().eventvisualtype() == SvConfigCommon::EventVisualTypeKitchen;
        // The first condition catches a kitchen event without stages and any other event with
        // them; the second catches an event that has neither stages nor phases.
        if (isKitchen != event.has_stages() || (!event.has_stages() && !event.has_phases())) {
            problems.push_back(name + ": kitchen events have stages, the others phases");
        }
        // Starts with the tokens of the event and grows by those of each activity, so one loop at
        // the end checks them all against the known tokens.
        std::vector<std::string> required(event.requiredsimpletokens().begin(), event.requiredsimpletokens().end());
        for (const auto& activity : EventsConfigEntity::Activities(event)) {
            const std::string activityName = "activity " + std::to_string(activity.id());
            if (!activityIds.insert(activity.id()).second) problems.push_back(activityName + " twice");
            if (!balance.GetConfig<KitchenConfigEntity>()->GetKitchenConfig(activity.kitchenid())) {
                problems.push_back(activityName + ": unknown kitchen");
            }
            for (uint32_t level : activity.levels().levels()) {
                if (!levels.GetLevelConfig(level)) problems.push_back(activityName + ": unknown level");
                // Remembered across all events for the check below that no level is left outside
                // the activities.
                levelsOfActivities.insert(level);
            }
            if (activity.has_fakeladder() && !event.has_stages())
                problems.push_back(activityName + ": a fake ladder off a stage");
            // Needs no presence test: an unset ladder reads as one without players, and the loop
            // does nothing.
            for (const auto& player : activity.fakeladder().players()) {
                if (avatars.GetAvatarView(player.avatarid()).empty())
                    problems.push_back(activityName + ": unknown avatar");
            }
            const auto& rewards = activity.progress().rewards();
            if (!std::is_sorted(rewards.begin(), rewards.end(),
                                [](const auto& a, const auto& b) { return a.threshold() < b.threshold(); })) {
                problems.push_back(activityName + ": progress thresholds not ascending");
            }
            required.insert(required.end(), activity.requiredsimpletokens().begin(),
                            activity.requiredsimpletokens().end());
        }
        for (const auto& token : required) {
            if (!tokens.IsContainsSimpleToken(token))
                problems.push_back(Format("{0} requires unknown token {1}", name, token));
        }
    }
    for (const auto& level : levels.Config()->levels()) {
        if (!levelsOfActivities.contains(level.levelid())) {
            problems.push_back("level " + std::to_string(level.levelid()) + " is in no activity");
        }
    }
    for (const auto& item : balance.GetConfig<TutorialConfigEntity>()->Config()->items()) {
        const auto activity = events.GetActivity(item.level().activityid());
        // One branch is a temporary, so the expression gives a temporary either way, a copy of the
        // levels or an empty list, and the reference keeps it alive for this round. An unknown
        // activity thus has an empty chain and is reported below.
        const auto& chain = activity ? activity->levels().levels() : google::protobuf::RepeatedField<uint32_t>();
        if (std::find(chain.begin(), chain.end(), item.level().levelid()) == chain.end()) {
            problems.push_back("tutorial item " + std::to_string(item.id()) + " is no level of its activity");
        }
    }

    // The schedule: known events and activities, own boards, and the two online events in runs of
    // a week or two (their ladders pay at each run's end) today, on the stepped clock's day and a
    // year from now.
    const int64_t now = RealClock().WallMillis();
    // Equals 1,209,600,000 milliseconds, the unit in which the start and finish times below are
    // compared.
    constexpr int64_t fortnightMs = 14LL * 24 * 3600 * 1000;
    std::set<std::string> boards;
    for (const auto& item : schedule.Config()->events()) {
        const auto event = events.GetEvent(item.id());
        for (const auto& run : item.schedule()) {
            // Catches a schedule of an unknown event as well as a run whose activity belongs to a
            // different event.
            if (!event || events.GetEventId(run.activityid()) != item.id()) {
                problems.push_back("a run of an activity outside its event");
            }
            // The set spans the runs of all events, so a board id may not return even in another
            // event.
            if (!boards.insert(run.boardid()).second) problems.push_back("two runs share a board");
            const int64_t start = schedule.CronToTime(run.cronrangespec().start());
            const int64_t finish = schedule.CronToTime(run.cronrangespec().finish());
            if (start >= finish) problems.push_back("a run that ends before it starts");
            // Only events with phases are held to the fortnight; kitchen events may run longer.
            if (event && event->has_phases() && finish - start > fortnightMs) {
                problems.push_back("a run of event " + std::to_string(item.id()) + " longer than a fortnight");
            }
        }
    }
    // The factor 365 is made 64 bits wide first, because a year is 31,536,000,000 milliseconds and
    // would overflow a 32-bit int. Since the real date is used, the test begins to fail a year
    // before the schedule runs out, while there is still time to extend it.
    const int64_t days[] = {now, SteppedClock::DefaultStartWallMillis, now + int64_t{365} * 24 * 3600 * 1000};
    for (const int64_t day : days) {
        for (const auto& event : {events.GetBeginnersEvent(), events.GetDefaultEvent()}) {
            // A missing event is reported like one that does not run, and the null test keeps its
            // id from being read.
            if (!event || !schedule.TryGetCurrentActivityTimeRange(event->id(), day)) {
                problems.push_back("the beginners' and the default event must both run at " + std::to_string(day));
            }
        }
    }

    // The experience road ascends from level 1 at 0, and an entry's manual reward carries its id.
    const auto& road = balance.GetConfig<ExpRoadConfigEntity>()->Config()->exproad();
    // The emptiness test must come first, because the other two read the first entry.
    if (road.empty() || road[0].threshold() != 0 || !road[0].has_newaccountlevel()) {
        problems.push_back("the road starts at level 1 with 0 experience");
    }
    for (int i = 0; i < road.size(); ++i) {
        // Equal thresholds are refused too: 0, 10, 10 does not ascend, as two levels would be
        // reached at the same experience.
        if (i > 0 && road[i].threshold() <= road[i - 1].threshold()) problems.push_back("the road does not ascend");
        if (road[i].progressreward().has_manual() && road[i].progressreward().manual().id() != road[i].id()) {
            problems.push_back("road entry " + std::to_string(road[i].id()) + ": its reward has another id");
        }
    }

    // Settings: the starter outfits are a one-time choice, social group 1 pays, names change soon.
    const auto& settings = *balance.GetConfig<GameSettingConfigEntity>()->Config();
    std::set<int> starters;
    for (const auto& group : settings.onetimefreerewardgroups()) {
        for (const auto& reward : group.rewardsselection()) {
            for (const auto& skin : reward.skins()) starters.insert(skin.skinid());
        }
    }
    const std::set<int> starterSkins{SvConfigCommon::SkinIDGirlGinger, SvConfigCommon::SkinIDBoyHelper,
                                     SvConfigCommon::SkinIDGirlConfident, SvConfigCommon::SkinIDBoyPretty};
    // Comparing whole sets catches both a starter outfit that is missing and one too many, in
    // whichever group it is offered.
    if (starters != starterSkins) problems.push_back("the starter outfits are skins 9 to 12");
    if (!balance.GetConfig<GameSettingConfigEntity>()->GetSocialReward("facebook"))
        problems.push_back("no social reward");
    constexpr uint64_t shortCooldownSeconds = 300;
    if (balance.GetConfig<GlobalConfigEntity>()->Config()->profilesettings().changenamecooldown() >
        shortCooldownSeconds) {
        problems.push_back("the first name must be changeable soon");
    }
    const auto& skins = *balance.GetConfig<SkinsConfigEntity>();
    for (const auto& tier : skins.Config()->tiers()) {
        for (const auto& skin : tier.skins()) {
            // Hidden skins are excused from having a known avatar.
            if (!skin.hidden() && avatars.GetAvatarView(skin.avatarid()).empty()) {
                problems.push_back("skin " + std::to_string(skin.skinid()) + ": unknown avatar");
            }
        }
    }
    for (int skin : starterSkins) {
        if (!skins.GetSkinCfg(SvConfigCommon::SkinID(skin))) problems.push_back("a starter or bot outfit is missing");
    }
    EXPECT_TRUE(problems.empty()) << Lines(problems);
}

// A locked event tells what to play to open it: the activity a token's text names is one whose
// lessons grant that token.
TEST(StarterBalance, AnUnlockTextNamesTheActivityThatGrantsTheToken) {
    const auto& balance = StarterBalance();
    const auto& items = balance.GetConfig<TutorialConfigEntity>()->Config()->items();
    for (const auto& entry : balance.GetConfig<SimpleTokenTypesConfigEntity>()->Config()->simpletokentypes()) {
        const std::string& token = entry.first;
        const auto& type = entry.second;
        // Tokens whose text names no activity promise nothing and are skipped.
        if (!type.visual().has_activity()) continue;
        const std::uint32_t named = type.visual().activity().activityid();
        // One tutorial item has to meet both conditions: it belongs to the named activity and its
        // reward holds the token. An item of another activity that grants the same token does not
        // help.
        const bool granted = std::any_of(items.begin(), items.end(), [&](const auto& item) {
            const auto& given = item.reward().simpletokens();
            return item.level().activityid() == named && std::any_of(given.begin(), given.end(), [&](const auto& t) {
                       return t.simpletokentypeid() == token;
                   });
        });
        EXPECT_TRUE(granted) << token << " names activity " << named << ", which does not grant it";
    }
}

}  // namespace
}  // namespace Zestory

namespace Zestory {
namespace {

using namespace Configs;

// A new account owns what the initial reward gives; each lesson that its tokens open pays its
// item's tokens. Played to the end, the lessons must open every event and activity of the map.
TEST(StarterBalance, TheLessonsOpenTheMapAndALevelUpTheDefaultEventAfterTheBeginnersOne) {
    // Simulates a new account: starting from the initial tokens, it plays what is open and
    // collects the rewards until nothing new comes in, then looks at which events are open before
    // and after the rewards of the experience road.
    const auto& balance = StarterBalance();
    const auto& events = *balance.GetConfig<EventsConfigEntity>();
    std::set<std::string> owned;
    for (const auto& token : balance.GetConfig<InitialConfigEntity>()->Config()->initialreward().simpletokens())
        owned.insert(token.simpletokentypeid());
    // Reads owned by reference, so the answer changes as tokens come in. An empty list of
    // requirements counts as open, since std::all_of is true for no elements.
    const auto opens = [&](const auto& required) {
        return std::all_of(required.begin(), required.end(), [&](const std::string& t) { return owned.contains(t); });
    };
    std::vector<std::string> played;
    // Repeats until a full pass brings no new token, because an item may need a token from one
    // further down the list. If the first item needs what the second grants, the first pass plays
    // only the second, the next pass plays the first, and a pass without gains ends the loop. It
    // must end, as the set only grows and the items hold finitely many tokens.
    for (bool progressed = true; progressed;) {
        progressed = false;
        for (const auto& item : balance.GetConfig<TutorialConfigEntity>()->Config()->items()) {
            const auto activity = events.GetActivity(item.level().activityid());
            const auto* event = activity ? events.GetEvent(events.GetEventId(activity->id())).get() : nullptr;
            if (!event || !opens(event->requiredsimpletokens()) || !opens(activity->requiredsimpletokens())) continue;
            // The operator |= always evaluates its right side, so every token is inserted. A
            // short-circuiting || would stop inserting after the first new one.
            for (const auto& token : item.reward().simpletokens())
                progressed |= owned.insert(token.simpletokentypeid()).second;
        }
    }
    EXPECT_TRUE(owned.contains("tutorial_done"));
    // Right after the lessons the beginners' event is open and the default one is not, so that the
    // map lists the beginners' event; the default one opens with a level-up on the experience road.
    for (const auto& event : events.Config()->events()) {
        // These checks must run before the road's tokens are added below, because afterwards the
        // default event is expected to be open as well.
        const auto type = event.visual().eventvisualtype();
        if (type == SvConfigCommon::EventVisualTypeBeginner) {
            EXPECT_TRUE(opens(event.requiredsimpletokens())) << "beginners' event " << event.id() << " is closed";
        }
        if (type == SvConfigCommon::EventVisualTypeDefault) {
            EXPECT_FALSE(opens(event.requiredsimpletokens()))
                << "default event " << event.id() << " hides the beginners'";
        }
    }
    // Adds the manual rewards of the whole road at once, as if the player had reached its end.
    // What is still closed after this could not be opened by lessons and level-ups.
    for (const auto& entry : balance.GetConfig<ExpRoadConfigEntity>()->Config()->exproad())
        for (const auto& token : entry.progressreward().manual().simpletokens())
            owned.insert(token.simpletokentypeid());
    for (const auto& event : events.Config()->events()) {
        // Events and activities carry separate requirements, so an open event can still hold a
        // closed activity; both are checked and named in the message.
        EXPECT_TRUE(opens(event.requiredsimpletokens())) << "event " << event.id() << " stays closed";
        for (const auto& activity : EventsConfigEntity::Activities(event))
            EXPECT_TRUE(opens(activity.requiredsimpletokens())) << "activity " << activity.id() << " stays closed";
    }
}

}  // namespace
}  // namespace Zestory
