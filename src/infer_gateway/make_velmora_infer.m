function make_velmora_infer(outputFolder)
% MAKE_VELMORA_INFER  Builds the MEX function VelmoraInfer with the mex
% command of MATLAB or GNU Octave, for users without CMake.
%
%   make_velmora_infer          builds VelmoraInfer.<mexext> in the current folder
%   make_velmora_infer(folder)  builds it in the given folder
%
% The build compiles the gateway of VelmoraInfer, the inference and the
% core together, from the same source lists as the CMake build, with
% -ffp-contract=off and nothing that reassociates floating point, so the
% results match the CMake build's to the bit. In Octave only mexFunction
% is exported, under the version node MEX.

  if nargin < 1
    outputFolder = pwd();
  end
  gatewayFolder = fileparts(mfilename('fullpath'));
  sourceFolder = fileparts(gatewayFolder);

  sources = [listedSources(fullfile(gatewayFolder, 'infer_gateway_sources.txt'), sourceFolder), ...
             listedSources(fullfile(sourceFolder, 'inference', 'inference_sources.txt'), sourceFolder), ...
             listedSources(fullfile(sourceFolder, 'core_sources.txt'), sourceFolder)];
  options = {['-I' sourceFolder]};
  % -pthread: the documents may be shared out among threads.
  exactFlags = '-O2 -std=c++17 -ffp-contract=off -fno-fast-math -pthread';

  if exist('OCTAVE_VERSION', 'builtin')
    savedFlags = getenv('CXXFLAGS');
    setenv('CXXFLAGS', exactFlags);
    restoreFlags = onCleanup(@() setenv('CXXFLAGS', savedFlags));
    exportMap = fullfile(sourceFolder, 'gateway', 'velmora_exports.map');
    mex('-o', fullfile(outputFolder, 'VelmoraInfer.mex'), options{:}, sources{:}, ...
        ['-Wl,--version-script=' exportMap]);
  elseif ispc()
    mex('-compatibleArrayDims', 'COMPFLAGS=$COMPFLAGS /std:c++17 /fp:precise', ...
        options{:}, '-outdir', outputFolder, '-output', 'VelmoraInfer', sources{:});
  else
    mex('-compatibleArrayDims', ['CXXFLAGS=$CXXFLAGS ' exactFlags], ...
        options{:}, '-outdir', outputFolder, '-output', 'VelmoraInfer', sources{:});
  end
end

function sources = listedSources(listFile, sourceFolder)
% The sources a list names, one per line relative to src ('#' starts a
% comment line), as full paths.
  lines = strtrim(regexp(fileread(listFile), '\r?\n', 'split'));
  lines = lines(~cellfun(@isempty, lines) & ~strncmp(lines, '#', 1));
  sources = cellfun(@(line) fullfile(sourceFolder, line), lines, 'UniformOutput', false);
end
