#pragma once

#include <stdexcept>
#include <string>

namespace pr::scene {

// Bad scene data: names the file, the place in it and the problem.
class SceneError : public std::runtime_error {
  public:
    SceneError(std::string file, std::string place, std::string problem)
        : std::runtime_error(file + ": " + place + ": " + problem),
          file_(std::move(file)),
          place_(std::move(place)),
          problem_(std::move(problem)) {}
    const std::string& file() const { return file_; }
    const std::string& place() const { return place_; }
    const std::string& problem() const { return problem_; }

  private:
    std::string file_;
    std::string place_;
    std::string problem_;
};

}  // namespace pr::scene
