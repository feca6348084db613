#pragma once
// The tasks that combine products into a plan's recipe: pick up a product the plan needs for
// mixing, bring the held product to where it mixes, and, for a customer in the other cook's area,
// take a required product or leave the held one on a shared table for the other cook. What the
// balance excludes from passing over, or limits in number on the shared tables, stays home.

#include <cstdint>

#include "bots/tasks/sample_task.h"

namespace Zestory::Bots::Tasks {

// The limits on passing products over to another area (`ExcludedMixBuffers`).
class OutsideAreaRules {
public:
    // A candidate vertex of the product is excluded outright (an entry with count 0).
    static bool IsExcludedProduct(const SampleDataContainer& data, int graphIndex, const GraphRouterHistory& history);
    // The product is limited and the intersection tables already hold that many of it or more.
    static bool HasMaxProducts(const SampleDataContainer& data, int graphIndex, const GraphRouterHistory& history,
                               IBotTaskHost& bot);
};

class TakeProductForMixTask : public SampleTask {
public:
    const char* Name() const override { return "TakeProductForMixTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

    Ref<BaseDevice> TargetDevice;
};

class TakeProductForMixOutsideAreaTask final : public TakeProductForMixTask {
public:
    const char* Name() const override { return "TakeProductForMixOutsideAreaTask"; }
    bool CanExecute() override;
    bool IsExcludedProduct(const GraphRouterHistory& history) const;
    bool HasMaxProducts(const GraphRouterHistory& history) const;
};

class MixProductsTask : public SampleTask {
public:
    const char* Name() const override { return "MixProductsTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;

    Ref<BaseDevice> TargetDevice;
};

class MixProductsOutsideAreaTask final : public MixProductsTask {
public:
    const char* Name() const override { return "MixProductsOutsideAreaTask"; }
    bool CanExecute() override;
    void Execute() override;
    void Dispose() override;
    bool IsExcludedProduct(const GraphRouterHistory& history) const;
    bool HasMaxProducts(const GraphRouterHistory& history) const;

private:
    std::int32_t productUid = -1;
    HandoffWatch handoff;
};

}  // namespace Zestory::Bots::Tasks
