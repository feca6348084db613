#pragma once
// The customers' walking geometry of a level view: where a new customer appears, the drawn
// curve from the entrance to each column of seats, the seated position, and the computed way
// from a seat out to the exit.

#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/math.h"

namespace Zestory {

struct Cell;

namespace Customers {

class IQueueView {
public:
    virtual ~IQueueView() = default;
    virtual Vec3 GetSpawnPosition() = 0;
    virtual const std::vector<Vec3>* GetEntrySeatPath(const Cell& seatCell, Vec3 offset) = 0;
    virtual const std::vector<Vec3>* GetExitPath(const Cell& seatCell, Vec3 offset) = 0;
    virtual Vec3 GetSeatPosition(Vec3 position, Vec3 offset) = 0;
};

class QueueView : public Component, public IQueueView {
public:
    static constexpr int DefaultExitResolution = 10;

    // An entry curve: points through which the customers walk, each segment in `resolution` steps.
    struct CustomerCurves {
        std::uint32_t seatCoordX = 0;
        std::vector<Vec3> points;
        int resolution = 8;
        std::vector<Vec3> seatPath;
        std::vector<Vec3> exitPath;
        void Describe(Fields& fields);
        const std::vector<Vec3>& GetSeatPath(Vec3 seatPosition);
        const std::vector<Vec3>& GetExitPath(Vec3 seatPosition, Vec3 exitPosition, int exitResolution);
    };

    void Describe(Fields& fields) override;

    Vec3 GetSpawnPosition() override;
    Vec3 GetExitPosition();
    Vec3 GetSeatPosition(Vec3 position, Vec3 offset) override { return position + offset; }
    // Null for a seat whose column has no curve would leave the walker with no path: such a seat
    // is logged and gets the straight way from the spawn point, or to the exit.
    const std::vector<Vec3>* GetEntrySeatPath(const Cell& seatCell, Vec3 offset) override;
    const std::vector<Vec3>* GetExitPath(const Cell& seatCell, Vec3 offset) override;

private:
    CustomerCurves* Find(const Cell& seatCell);

    Ref<Transform> spawnPoint;
    Ref<Transform> exitPoint;
    int exitResolution = DefaultExitResolution;
    std::vector<CustomerCurves> customerCurves;
    std::vector<Vec3> straight;
};

}  // namespace Customers
}  // namespace Zestory
