#pragma once
// The row of step lights of a data folder window: grey before the run, yellow while a step
// runs, green when it succeeded, red when it failed. The logic sets them; the window
// listens and repaints at once, because a run does not return to the event loop.

#include <functional>
#include <string>
#include <vector>

namespace lumo::maintenance {

enum class Light { Grey, Yellow, Green, Red };

class StepLights {
public:
    using Listener = std::function<void(int step)>;

    explicit StepLights(std::vector<std::string> labels) : m_labels(std::move(labels)), m_lights(m_labels.size()) {}

    int count() const { return static_cast<int>(m_labels.size()); }
    Light light(int step) const { return m_lights.at(static_cast<size_t>(step)); }
    const std::string& label(int step) const { return m_labels.at(static_cast<size_t>(step)); }

    void set(int step, Light light)
    {
        m_lights.at(static_cast<size_t>(step)) = light;
        notify(step);
    }
    void relabel(int step, std::string label)
    {
        m_labels.at(static_cast<size_t>(step)) = std::move(label);
        notify(step);
    }
    void setListener(Listener listener) { m_listener = std::move(listener); }

private:
    void notify(int step)
    {
        if (m_listener) m_listener(step);
    }

    std::vector<std::string> m_labels;
    std::vector<Light> m_lights;
    Listener m_listener;
};

}  // namespace lumo::maintenance
