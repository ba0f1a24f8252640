#pragma once
// What a list preview of the list print module needs from the calling window: the heading
// (ListHeading) and the garden filter (GardenFilter, "" for all gardens).

#include <string>

namespace lumo::masterdata {

struct ListRequest {
    std::string heading;
    std::string gardenFilter;
};

}  // namespace lumo::masterdata
